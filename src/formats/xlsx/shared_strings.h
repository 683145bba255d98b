#pragma once
// The shared string table of an Excel 2007 package (docs/formats/xlsx.md §4): every string item
// as one text, rich text runs joined, phonetic guides (rPh) left out.

#include <string>
#include <vector>

#include "formats/status.h"
#include "formats/xlsx/xml_stream.h"
#include "formats/xlsx/zip_package.h"

namespace tabulon::xlsx {

Status read_shared_strings(const ZipPackage& package, const std::string& part,
                           std::vector<std::string>& out);

// Collects the text of a string item (<si> or an inline <is>): the <t> elements, directly or in
// runs, outside phonetic runs. Used by the shared strings and by inline cells.
class StringItemText {
public:
    // Follows the elements inside the item.
    void start(std::string_view name);
    void end(std::string_view name);
    // True while characters belong to the item's text.
    bool collecting() const { return in_text_ && phonetic_depth_ == 0; }

private:
    bool in_text_ = false;
    int phonetic_depth_ = 0;
};

// Replaces the escapes _xHHHH_ by the characters they stand for (docs/formats/xlsx.md §6).
void decode_escapes(std::string& text);

}  // namespace tabulon::xlsx
