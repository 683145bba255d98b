#pragma once
// The tables of the dedupe database ("去重复.mdb" / "去重复.accdb") and their roles:
//
//   去完全重复       a copy of the source, exported with SELECT DISTINCT (full-record removal)
//   去所选重复       a copy of the source (or table one of a comparison page), given a counter
//   临时1            the smallest counter of each group of equal values of the chosen field
//   去所选重复结果   the first record of each group, without the counter: what is exported

namespace tabulon::dedupe {

inline constexpr const char* kFullCopy = "去完全重复";
inline constexpr const char* kFieldCopy = "去所选重复";
inline constexpr const char* kFirstCounters = "临时1";
inline constexpr const char* kFieldResult = "去所选重复结果";

}  // namespace tabulon::dedupe
