#pragma once
// The shared string table of a BIFF8 workbook ([MS-XLS] 2.4.265 SST, 2.4.58 Continue, 2.4.107
// ExtSST). Every distinct cell text is stored once; cells refer to it by index. The table is
// split into CONTINUE records at 8,224 payload bytes: a string's header (count and flags) is never
// split, and a string whose characters run over starts the next CONTINUE with a fresh flags byte.
// EXTSST indexes every dsst-th string by its stream position. Read by FreeXL in xls_reader.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tabulon::xls::biff8 {

class SharedStrings {
public:
    // Index of the text (UTF-8, already cut to Excel's 32,767 characters), adding it when new.
    uint32_t add(const std::string& text);
    size_t unique_count() const { return strings_.size(); }
    // SST + CONTINUE records followed by the EXTSST record, for a table that starts at byte
    // `stream_offset` of the Workbook stream.
    std::string records(uint32_t stream_offset) const;

private:
    std::unordered_map<std::string, uint32_t> index_;
    std::vector<std::u16string> strings_;
    uint32_t references_ = 0;
};

}  // namespace tabulon::xls::biff8
