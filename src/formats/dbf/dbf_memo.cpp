/*
 * Reads memos from a memo file by block number, and writes dBASE III memo files. MemoFile::open
 * looks at the first block once to fix the kind and the block size, which every later read uses to
 * turn a block number into a byte offset. MemoWriter needs start() first, then add() for each
 * memo, then finish() to fill in the header.
 */
#include "formats/dbf/dbf_memo.h"

#include <cstring>

#include "formats/dbf/dbf_format.h"

namespace tabulon {

using namespace dbf;

namespace {
// Largest memo accepted, 64 MiB: checked against the length a block claims, and it ends the search
// for a dBASE III end mark.
constexpr uint64_t kMaxMemo = 64u << 20;
}

Status MemoFile::open(std::unique_ptr<ByteSource> source, bool foxpro) {
    source_ = std::move(source);
    std::string head;
    TABULON_RETURN_IF_ERROR(source_->read(0, 512, head));
    const auto* p = reinterpret_cast<const unsigned char*>(head.data());
    if (foxpro) {
        if (head.size() < 8) return Status::corrupt(name() + ": memo file too short", 0);
        kind_ = Kind::fpt;
        // The .fpt block size is a big-endian 16-bit number in bytes 6 and 7.
        block_size_ = uint32_t(p[6]) << 8 | p[7];
        if (block_size_ == 0) block_size_ = 64;   // some FoxPro writers leave it 0
        return Status::ok();
    }
    if (head.size() < 4) return Status::corrupt(name() + ": memo file too short", 0);
    kind_ = Kind::dbt3;
    block_size_ = kDbtBlock;
    if (head.size() >= 22) {
        const uint16_t size = get16(p + 20);
        // dBASE IV keeps its block size here; dBASE III leaves zeros.
        if (size >= 64 && size % 64 == 0) { block_size_ = size; kind_ = Kind::dbt4; }
    }
    return Status::ok();
}

Status MemoFile::read(uint64_t block, std::string& out) {
    out.clear();
    const uint64_t at = block * block_size_;
    if (block == 0 || at >= source_->size())
        return Status::corrupt(name() + ": memo block " + std::to_string(block) +
                               " lies beyond the end of the memo file", int64_t(at));
    TABULON_RETURN_IF_ERROR(source_->read(at, 8, scratch_));
    const auto* p = reinterpret_cast<const unsigned char*>(scratch_.data());
    // FoxPro blocks and dBASE IV blocks marked FF FF 08 00 both carry a length; a dBASE IV block
    // without that mark is read the dBASE III way below.
    if (kind_ == Kind::fpt || (scratch_.size() == 8 && p[0] == 0xFF && p[1] == 0xFF &&
                               p[2] == 0x08 && p[3] == 0x00)) {
        if (scratch_.size() < 8)
            return Status::corrupt(name() + ": memo block header cut short", int64_t(at));
        uint64_t length = kind_ == Kind::fpt ? get32_be(p + 4) : get32(p + 4);
        // dBASE IV's length counts its own 8 header bytes: a stored 20 means 12 bytes of memo.
        if (kind_ != Kind::fpt) length = length >= 8 ? length - 8 : 0;
        if (at + 8 + length > source_->size() || length > kMaxMemo)
            return Status::corrupt(name() + ": memo at block " + std::to_string(block) +
                                   " claims " + std::to_string(length) +
                                   " bytes, more than the file holds", int64_t(at));
        return source_->read(at + 8, size_t(length), out);
    }
    // dBASE III: text up to the first 0x1A, read a block at a time.
    for (uint64_t pos = at; pos < source_->size() && out.size() < kMaxMemo; pos += kDbtBlock) {
        TABULON_RETURN_IF_ERROR(source_->read(pos, kDbtBlock, scratch_));
        const void* end = std::memchr(scratch_.data(), kFileEnd, scratch_.size());
        if (end) {
            out.append(scratch_.data(), static_cast<const char*>(end) - scratch_.data());
            return Status::ok();
        }
        out.append(scratch_);
    }
    return Status::ok();   // no end mark before the end of the file: the memo runs to it
}

Status MemoWriter::start() { return file_.write(std::string(kDbtBlock, '\0')); }

Status MemoWriter::add(const std::string& bytes, uint32_t& block) {
    // Block numbers hold because start() wrote block 0 and each add() writes whole blocks, so
    // block n starts at byte n*512.
    block = next_block_;
    std::string data = bytes;
    data += "\x1A\x1A";
    // Example: 1000 bytes plus the two end marks make 1002, rounded up to two blocks of 512;
    // next_block_ goes from 1 to 3.
    const size_t blocks = (data.size() + kDbtBlock - 1) / kDbtBlock;
    data.resize(blocks * kDbtBlock, '\0');
    next_block_ += uint32_t(blocks);
    return file_.write(data);
}

Status MemoWriter::finish() {
    // The first four bytes of block 0 hold the next free block number, little-endian.
    unsigned char head[4] = {uint8_t(next_block_), uint8_t(next_block_ >> 8),
                             uint8_t(next_block_ >> 16), uint8_t(next_block_ >> 24)};
    TABULON_RETURN_IF_ERROR(file_.write_at(0, std::string(reinterpret_cast<char*>(head), 4)));
    return file_.write_at(16, std::string(1, char(kVersionIII)));
}

}  // namespace tabulon
