#pragma once
// The words some of the engine's refusals begin with, for a caller that tells the user more than
// the kind of the failure: the rest of such a message is the name as the statement wrote it.

#include <string_view>

namespace tabulon::engine {

// not_found: no table in reach has the column ("unknown column 北京", "unknown column 1_1.F9").
inline constexpr std::string_view kUnknownColumn = "unknown column ";

}  // namespace tabulon::engine
