#pragma once
// A dBASE table read row by row: dBASE III and IV (and FoxPro) tables with C, N, F, L, D and M
// fields, plus FoxPro's I, B, Y and T; deleted records are skipped. The writer on the other side
// is dbf_writer.h; dbf_format.h gives the layout.
//
// Types: C -> Text(width) (Memo when wider than 255); N and F with decimals -> Double; N and F
// without decimals -> Long when the width is at most 9 (every value fits), else Double;
// L -> Yes/No ('?' and blank are No); D -> Date/Time; M -> Memo; I -> Long; B (FoxPro) -> Double; Y -> Currency;
// T -> Date/Time. Other types are refused, naming the field and its type.
// Text: the code page of the language-driver byte; without one, the encoding policy (UTF-8 when
// every record is valid UTF-8, else GB18030).

#include <functional>
#include <memory>
#include <string>

#include "formats/byte_source.h"
#include "formats/table.h"

namespace tabulon {

// Opens the memo file when the table needs one; gets "dbt" or "fpt" and returns not_found when
// there is none.
using MemoOpener = std::function<Status(const std::string& extension,
                                        std::unique_ptr<ByteSource>& out)>;

Status open_dbf(std::unique_ptr<ByteSource> table, const MemoOpener& open_memo,
                std::unique_ptr<TableReader>& out);
// path overload: the memo file is the table's name with .dbt or .fpt in either letter case.
Status open_dbf_file(const std::string& path, std::unique_ptr<TableReader>& out);

}  // namespace tabulon
