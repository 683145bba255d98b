#include "formats/xls/biff_check.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tabulon::xls {
namespace {

constexpr size_t kMaxRecordData = 8224;
constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kBoundSheet = 0x0085, kDimensions = 0x0200,
                   kFormat = 0x041E;

uint16_t u16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
uint32_t u32(const std::string& b, size_t at) {
    return uint32_t(u16(b, at)) | uint32_t(u16(b, at + 2)) << 16;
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
    {0x0006, "FORMULA", 20, 0},    {kBoundSheet, "BOUNDSHEET", 7, 0},  {0x00FC, "SST", 8, 0},
    {kDimensions, "DIMENSIONS", 10, 0}, {kBof, "BOF", 8, 0},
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

// The records in order, substream by substream. The globals' BOUNDSHEET records say where each
// sheet's substream starts; once every one of them has been found where it was said to be and
// closed, what follows is not read by anyone (writers pad the stream, with zeros or leftovers)
// and is not checked.
class StreamWalk {
public:
    explicit StreamWalk(const std::string& stream) : s_(stream) {}

    Status run() {
        while (at_ < s_.size() && !every_sheet_read()) TABULON_RETURN_IF_ERROR(step());
        if (at_ == 0) return Status::corrupt("the workbook stream is empty");
        if (depth_ != 0)
            return Status::corrupt("the workbook stream ends without the EOF record of its last part",
                                   int64_t(s_.size()));
        if (!every_sheet_read())
            return Status::corrupt("the workbook stream holds no sheet where its list of sheets says",
                                   int64_t(s_.size()));
        return Status::ok();
    }

private:
    bool every_sheet_read() const {
        if (depth_ != 0 || substreams_ < 2) return false;
        for (uint32_t start : declared_)
            if (std::find(starts_.begin(), starts_.end(), start) == starts_.end()) return false;
        return true;
    }

    Status step() {
        if (at_ + 4 > s_.size())
            return Status::corrupt("the workbook stream ends inside a record header", int64_t(at_));
        const uint16_t type = u16(s_, at_), size = u16(s_, at_ + 2);
        const std::string which = "record " + hex(type) + " at " + std::to_string(at_);
        if (size > kMaxRecordData || at_ + 4 + size > s_.size())
            return Status::corrupt("the workbook stream's " + which + " declares " +
                                   std::to_string(size) + " bytes, more than " +
                                   (size > kMaxRecordData ? "a record holds" : "the stream has left"),
                                   int64_t(at_));
        if (const RecordShape* shape = shape_of(type); shape && !fits(*shape, size))
            return Status::corrupt("the workbook stream's " + std::string(shape->name) + " " +
                                   which + " is " + std::to_string(size) + " bytes long",
                                   int64_t(at_));
        if (depth_ == 0 && type != kBof)
            return Status::corrupt("the workbook stream's " + which +
                                   " stands outside any substream (no BOF before it)", int64_t(at_));
        if (type == kBof && depth_++ == 0) {
            starts_.push_back(uint32_t(at_));
            ++substreams_;
        }
        if (type == kBof && at_ == 0 && size >= 2) biff8_ = u16(s_, at_ + 4) == 0x0600;
        if (type == kDimensions) TABULON_RETURN_IF_ERROR(check_dimensions(which, size));
        if (type == kFormat) TABULON_RETURN_IF_ERROR(check_format(which, size));
        if (type == kEof) --depth_;
        if (type == kBoundSheet && substreams_ == 1 && depth_ == 1) declared_.push_back(u32(s_, at_ + 4));
        at_ += 4 + size;
        return Status::ok();
    }

    // FreeXL sizes a sheet's cell grid from DIMENSIONS (last row and column plus one) in 32-bit
    // arithmetic: a range beyond the format's 65,536 rows and 256 columns overflows it, and the
    // cells are then written and read outside the grid.
    Status check_dimensions(const std::string& which, uint16_t size) const {
        if (biff8_ && size < 14)
            return Status::corrupt("the workbook stream's DIMENSIONS " + which + " is " +
                                   std::to_string(size) + " bytes long", int64_t(at_));
        const size_t d = at_ + 4;
        const uint32_t first_row = biff8_ ? u32(s_, d) : u16(s_, d);
        const uint32_t end_row = biff8_ ? u32(s_, d + 4) : u16(s_, d + 2);
        const size_t columns_at = biff8_ ? d + 8 : d + 4;
        const uint32_t first_column = u16(s_, columns_at), end_column = u16(s_, columns_at + 2);
        if (end_row > 65536 || end_column > 256 || first_row > end_row || first_column > end_column)
            return Status::corrupt("the workbook stream's DIMENSIONS " + which +
                                   " gives a range outside a sheet", int64_t(at_));
        return Status::ok();
    }

    // FreeXL copies a FORMAT record's number format as long as its character count says,
    // whatever the record's length: the text must fit in the record.
    Status check_format(const std::string& which, uint16_t size) const {
        const size_t d = at_ + 4;
        size_t needed = biff8_ ? 5 : 3;
        if (size >= needed) {
            if (biff8_) needed += size_t(u16(s_, d + 2)) * ((uint8_t(s_[d + 4]) & 1) ? 2 : 1);
            else needed += uint8_t(s_[d + 2]);
        }
        if (size < needed)
            return Status::corrupt("the workbook stream's FORMAT " + which +
                                   " holds a text longer than the record", int64_t(at_));
        return Status::ok();
    }

    const std::string& s_;
    bool biff8_ = true;
    size_t at_ = 0;
    int depth_ = 0;
    int substreams_ = 0;
    std::vector<uint32_t> declared_, starts_;
};

}  // namespace

Status check_workbook_stream(const std::string& stream) { return StreamWalk(stream).run(); }

}  // namespace tabulon::xls
