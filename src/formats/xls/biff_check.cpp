#include "formats/xls/biff_check.h"

#include <cstdint>

namespace tabulon::xls {
namespace {

constexpr size_t kMaxRecordData = 8224;
constexpr uint16_t kBof = 0x0809, kEof = 0x000A;

uint16_t u16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

std::string hex(uint16_t type) {
    static const char* digits = "0123456789ABCDEF";
    std::string out = "0x";
    for (int shift = 12; shift >= 0; shift -= 4) out += digits[(type >> shift) & 15];
    return out;
}

// Records FreeXL takes values from, and the least each holds in BIFF5 and BIFF8 files. FreeXL
// reads that many bytes whatever the record's length says, so a shorter record is read on into
// the records after it; writers differ in what they add at the end (LibreOffice writes BOOLERR
// with 9 bytes), so longer ones pass. Lists (MULRK, MULBLANK) must hold whole items.
struct RecordShape {
    uint16_t type;
    const char* name;
    size_t minimum;
    size_t step;  // 0: any length from the minimum on; n: the minimum plus whole items of n bytes
};

constexpr RecordShape kShapes[] = {
    {0x0203, "NUMBER", 14, 0},     {0x027E, "RK", 10, 0},         {0x00FD, "LABELSST", 10, 0},
    {0x0201, "BLANK", 6, 0},       {0x0205, "BOOLERR", 8, 0},     {0x0208, "ROW", 16, 0},
    {0x00BD, "MULRK", 12, 6},      {0x00BE, "MULBLANK", 8, 2},    {0x0204, "LABEL", 8, 0},
    {0x0006, "FORMULA", 20, 0},    {0x0085, "BOUNDSHEET", 7, 0},  {0x00FC, "SST", 8, 0},
    {0x0200, "DIMENSIONS", 10, 0}, {kBof, "BOF", 8, 0},
};

const RecordShape* shape_of(uint16_t type) {
    for (const RecordShape& s : kShapes)
        if (s.type == type) return &s;
    return nullptr;
}

bool fits(const RecordShape& s, size_t size) {
    if (size < s.minimum) return false;
    return s.step == 0 || (size - s.minimum) % s.step == 0;
}

bool all_zero(const std::string& b, size_t from) {
    for (size_t i = from; i < b.size(); ++i)
        if (b[i] != 0) return false;
    return true;
}

}  // namespace

Status check_workbook_stream(const std::string& stream) {
    size_t at = 0;
    int depth = 0;
    bool any = false;
    while (at < stream.size()) {
        // Some writers round the stream up with zeros after the last substream's EOF.
        if (depth == 0 && any && all_zero(stream, at)) return Status::ok();
        if (at + 4 > stream.size())
            return Status::corrupt("the workbook stream ends inside a record header", int64_t(at));
        const uint16_t type = u16(stream, at), size = u16(stream, at + 2);
        const std::string which = "record " + hex(type) + " at " + std::to_string(at);
        if (size > kMaxRecordData || at + 4 + size > stream.size())
            return Status::corrupt("the workbook stream's " + which + " declares " +
                                   std::to_string(size) + " bytes, more than " +
                                   (size > kMaxRecordData ? "a record holds" : "the stream has left"),
                                   int64_t(at));
        if (const RecordShape* shape = shape_of(type); shape && !fits(*shape, size))
            return Status::corrupt("the workbook stream's " + std::string(shape->name) + " " +
                                   which + " is " + std::to_string(size) + " bytes long",
                                   int64_t(at));
        if (depth == 0 && type != kBof)
            return Status::corrupt("the workbook stream's " + which +
                                   " stands outside any substream (no BOF before it)", int64_t(at));
        if (type == kBof) ++depth;
        if (type == kEof) --depth;
        any = true;
        at += 4 + size;
    }
    if (!any) return Status::corrupt("the workbook stream is empty");
    if (depth != 0)
        return Status::corrupt("the workbook stream ends without the EOF record of its last part",
                               int64_t(stream.size()));
    return Status::ok();
}

}  // namespace tabulon::xls
