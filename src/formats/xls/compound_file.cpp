/*
 * Checks and reads a compound file held in memory. open() reads the header, builds the FAT from
 * the header's 109 slots and the DIFAT chain, then reads the directory and mini FAT chains along
 * it; check() and stream() both need open() to have succeeded first. Each chain walk bounds its
 * sector numbers against the file and its step count against the FAT, so a loop or an out-of-range
 * pointer becomes a corrupt status. Streams below the mini cutoff come from 64-byte sectors of the
 * mini stream, which is loaded on the first call that needs it.
 */
#include "formats/xls/compound_file.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "formats/ascii_text.h"

namespace tabulon::xls {
namespace {

// Marks the end of a sector chain in the FAT and in the mini FAT.
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
// Any sector number above this is a marker rather than a sector, so DIFAT slots holding one are
// skipped and sector() refuses it.
constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;

// Little-endian: the bytes 34 12 give 0x1234; the caller keeps `at + 1` inside `b`.
uint16_t u16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
uint32_t u32(const std::string& b, size_t at) {
    return uint32_t(u16(b, at)) | uint32_t(u16(b, at + 2)) << 16;
}

class CompoundFile {
public:
    explicit CompoundFile(const std::string& bytes) : b_(bytes) {}

    Status open() {
        if (b_.size() < 512 || std::memcmp(b_.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) != 0)
            return Status::corrupt("no compound file header");
        if (u16(b_, 0x1C) != 0xFFFE) return Status::corrupt("a compound file byte order mark that is not FFFE");
        // The sector size is 2^shift: 9 gives 512 bytes and 12 gives 4,096.
        const uint16_t shift = u16(b_, 0x1E);
        if (shift != 9 && shift != 12) return Status::corrupt("a sector size of 2^" +
                                                              std::to_string(shift));
        sector_size_ = size_t(1) << shift;
        mini_cutoff_ = u32(b_, 0x38);
        // The FAT comes first, because the directory and mini FAT chains below are followed
        // through fat_.
        TABULON_RETURN_IF_ERROR(load_fat());
        TABULON_RETURN_IF_ERROR(read_chain(fat_, u32(b_, 0x30), directory_));
        // Fewer than 128 bytes means not even a root entry, which check() and mini_stream() read
        // at offsets 66, 116 and 120.
        if (directory_.size() < 128) return Status::corrupt("an empty directory");
        TABULON_RETURN_IF_ERROR(read_chain(fat_, u32(b_, 0x3C), mini_fat_bytes_));
        return Status::ok();
    }

    // The directory's entries, each checked on its own, then each stream read along its chain.
    Status check() {
        const size_t entries = directory_.size() / 128;
        if (uint8_t(directory_[66]) != kRootType)
            return Status::corrupt("the first directory entry is not the root entry");
        // Counts a reader may allocate by: no more FAT or mini FAT sectors than the file has.
        if (u32(b_, 0x2C) > sector_count() || u32(b_, 0x40) > sector_count())
            return Status::corrupt("the header counts more FAT sectors than the file holds");
        // Every entry is checked before any stream is read, so a bad type, name or link stops the
        // pass first.
        for (size_t i = 0; i < entries; ++i) TABULON_RETURN_IF_ERROR(check_entry(i, entries));
        std::string bytes;
        // The mini stream lives in the root entry's chain, followed whether or not a stream uses it.
        TABULON_RETURN_IF_ERROR(read_chain(fat_, u32(directory_, 116), bytes));
        // The root entry's size field is the mini stream's length, so its chain must hold at least
        // that many bytes.
        if (bytes.size() < u32(directory_, 120)) return Status::corrupt("the mini stream is cut short");
        // Each stream entry is read in full here, so a size its chain cannot cover is refused.
        for (size_t at = 0; at + 128 <= directory_.size(); at += 128) {
            if (uint8_t(directory_[at + 66]) != kStreamType) continue;
            TABULON_RETURN_IF_ERROR(entry_stream(at, bytes));
        }
        return Status::ok();
    }

    // The first stream entry with a matching name wins; storage and root entries are never
    // compared.
    Status stream(const std::string& name, std::string& out) {
        for (size_t at = 0; at + 128 <= directory_.size(); at += 128) {
            const uint8_t type = uint8_t(directory_[at + 66]);
            if (type != kStreamType || !name_is(at, name)) continue;
            return entry_stream(at, out);
        }
        return Status::not_found("no stream " + name);
    }

private:
    static constexpr uint8_t kUnusedType = 0, kStorageType = 1, kStreamType = 2, kRootType = 5;
    static constexpr uint32_t kNoStream = 0xFFFFFFFF;

    // A stream below the cutoff is read from the mini stream, otherwise along the FAT; either way
    // whole sectors are read and then cut to `size`. With a cutoff of 4,096, a 100-byte stream
    // takes two 64-byte mini sectors, 128 bytes, trimmed to 100.
    Status entry_stream(size_t at, std::string& out) {
        const uint32_t start = u32(directory_, at + 116);
        const uint64_t size = u32(directory_, at + 120);  // high half is unused in version 3
        // A stream cannot be longer than the whole file, so a larger size is refused before any
        // chain is followed.
        if (size > b_.size())
            return Status::corrupt("a stream of " + std::to_string(size) +
                                   " bytes in a smaller file");
        if (size == 0) { out.clear(); return Status::ok(); }
        if (size < mini_cutoff_) TABULON_RETURN_IF_ERROR(mini_stream(start, out));
        else TABULON_RETURN_IF_ERROR(read_chain(fat_, start, out));
        if (out.size() < size) return Status::corrupt("a stream is cut short (entry " + std::to_string(at / 128) + ")");
        out.resize(size_t(size));
        return Status::ok();
    }

    // Checks one 128-byte entry: its type, its name length (even and at most 64 bytes, 32 UTF-16
    // units with the zero) and its links at offsets 68, 72 and 76, each of which must be kNoStream
    // or an existing index. An unused entry is checked for type and length only.
    Status check_entry(size_t index, size_t entries) const {
        const size_t at = index * 128;
        const std::string which = "directory entry " + std::to_string(index);
        const uint8_t type = uint8_t(directory_[at + 66]);
        if (type != kUnusedType && type != kStorageType && type != kStreamType && type != kRootType)
            return Status::corrupt(which + " has an unknown type " + std::to_string(type));
        const uint16_t length = u16(directory_, at + 64);
        if (length > 64 || length % 2 != 0)
            return Status::corrupt(which + " declares a name of " + std::to_string(length) + " bytes");
        if (type == kUnusedType) return Status::ok();
        // `length` counts the terminator, so its last unit sits at `at + length - 2`; a length of
        // 2 is a name holding only the zero.
        if (length < 2 || u16(directory_, at + length - 2) != 0)
            return Status::corrupt(which + " has a name without its terminating zero");
        for (size_t link : {68, 72, 76}) {
            const uint32_t to = u32(directory_, at + link);
            if (to != kNoStream && to >= entries)
                return Status::corrupt(which + " links to entry " + std::to_string(to) +
                                       ", which does not exist");
        }
        return Status::ok();
    }

    // Counts the sectors after the header: a 5,120-byte file with 512-byte sectors has 10 - 1 = 9,
    // and a partial last sector counts as one.
    size_t sector_count() const { return b_.size() / sector_size_ - 1 + (b_.size() % sector_size_ != 0); }

    Status sector(uint32_t n, size_t& offset) const {
        // Sector n begins after the header sector: with 512-byte sectors, sector 0 is at 512 and
        // sector 3 at 2,048.
        offset = (size_t(n) + 1) * sector_size_;
        if (n > kMaxRegularSector || offset >= b_.size())
            return Status::corrupt("a sector chain points past the end of the file (sector " +
                                   std::to_string(n) + ")");
        return Status::ok();
    }

    // Gathers FAT sector numbers from the 109 header slots at 0x4C and then from the DIFAT chain
    // that starts at 0x44, then joins the 32-bit entries of every FAT sector into fat_.
    Status load_fat() {
        std::vector<uint32_t> fat_sectors;
        for (size_t i = 0; i < 109; ++i) {
            const uint32_t s = u32(b_, 0x4C + 4 * i);
            if (s <= kMaxRegularSector) fat_sectors.push_back(s);
        }
        uint32_t difat = u32(b_, 0x44);
        // A DIFAT chain cannot visit more sectors than the file has, so the guard turns a loop
        // into an error.
        for (size_t guard = 0; difat <= kMaxRegularSector; ++guard) {
            if (guard > sector_count()) return Status::corrupt("a looping DIFAT chain");
            size_t offset;
            TABULON_RETURN_IF_ERROR(sector(difat, offset));
            // The last four bytes of a DIFAT sector name the next one, so a 512-byte sector holds
            // 127 FAT sector numbers and one link.
            const size_t per = sector_size_ / 4 - 1;
            for (size_t i = 0; i < per && offset + 4 * i + 4 <= b_.size(); ++i) {
                const uint32_t s = u32(b_, offset + 4 * i);
                if (s <= kMaxRegularSector) fat_sectors.push_back(s);
            }
            // A DIFAT sector cut off by the end of the file ends the chain.
            difat = offset + sector_size_ <= b_.size() ? u32(b_, offset + 4 * per) : kEndOfChain;
        }
        for (uint32_t s : fat_sectors) {
            size_t offset;
            TABULON_RETURN_IF_ERROR(sector(s, offset));
            for (size_t i = 0; i < sector_size_ / 4 && offset + 4 * i + 4 <= b_.size(); ++i)
                fat_.push_back(u32(b_, offset + 4 * i));
        }
        return Status::ok();
    }

    // Appends the sectors of the chain from `start` to `out`. A chain longer than the FAT has
    // entries must revisit a sector, so `steps` beyond fat.size() counts as a loop; a sector
    // number with no FAT entry is refused too.
    Status read_chain(const std::vector<uint32_t>& fat, uint32_t start, std::string& out) const {
        out.clear();
        for (uint32_t n = start, steps = 0; n != kEndOfChain; ++steps) {
            if (n >= fat.size() || steps > fat.size())
                return Status::corrupt("a broken sector chain (sector " + std::to_string(n) + ")");
            size_t offset;
            TABULON_RETURN_IF_ERROR(sector(n, offset));
            // The file's last sector may be short; only the bytes present are taken.
            out.append(b_, offset, std::min(sector_size_, b_.size() - offset));
            n = fat[n];
        }
        return Status::ok();
    }

    // Builds the mini stream and the mini FAT on the first call and keeps them for later ones.
    // Mini sector n is the 64 bytes at n * 64 of the mini stream, and the chain is bounded by the
    // mini FAT's length, as read_chain is by the FAT's.
    Status mini_stream(uint32_t start, std::string& out) {
        if (mini_stream_.empty()) {
            TABULON_RETURN_IF_ERROR(read_chain(fat_, u32(directory_, 116), mini_stream_));
            for (size_t i = 0; i + 4 <= mini_fat_bytes_.size(); i += 4)
                mini_fat_.push_back(u32(mini_fat_bytes_, i));
        }
        out.clear();
        for (uint32_t n = start, steps = 0; n != kEndOfChain; ++steps) {
            if (n >= mini_fat_.size() || steps > mini_fat_.size() ||
                (size_t(n) + 1) * 64 > mini_stream_.size())
                return Status::corrupt("a broken mini sector chain");
            out.append(mini_stream_, size_t(n) * 64, 64);
            n = mini_fat_[n];
        }
        return Status::ok();
    }

    // The name length counts UTF-16 units plus the terminating zero, so "Book" needs 10 bytes. Any
    // unit above 0x7F fails the match, and the rest are compared with iequals.
    bool name_is(size_t at, const std::string& name) const {
        const size_t length = u16(directory_, at + 64);
        if (length != (name.size() + 1) * 2) return false;
        std::string entry(name.size(), '\0');
        for (size_t i = 0; i < name.size(); ++i) {
            const uint16_t c = u16(directory_, at + 2 * i);
            if (c > 0x7F) return false;
            entry[i] = char(c);
        }
        return iequals(entry, name);
    }

    // Refers to the caller's bytes, which must outlive this object; both entry points below keep
    // the object local.
    const std::string& b_;
    // This value and mini_cutoff_ are both replaced from the header by open().
    size_t sector_size_ = 512;
    uint32_t mini_cutoff_ = 4096;
    std::vector<uint32_t> fat_;
    std::string directory_;
    // The mini FAT's raw sectors, read in open() and turned into mini_fat_ by mini_stream().
    std::string mini_fat_bytes_;
    std::vector<uint32_t> mini_fat_;
    std::string mini_stream_;
};

}  // namespace

// Stops at the first fault, whether in the header, a chain or an entry.
Status check_compound_file(const std::string& file) {
    CompoundFile compound(file);
    TABULON_RETURN_IF_ERROR(compound.open());
    return compound.check();
}

// not_found comes only from stream(), when no stream entry has the name.
Status read_compound_stream(const std::string& file, const std::string& name, std::string& out) {
    CompoundFile compound(file);
    TABULON_RETURN_IF_ERROR(compound.open());
    return compound.stream(name, out);
}

}  // namespace tabulon::xls
