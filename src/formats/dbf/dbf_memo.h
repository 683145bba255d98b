#pragma once
// Memo files beside a dBASE table: reading one memo by block number (.dbt of dBASE III and IV,
// .fpt of FoxPro), and writing dBASE III .dbt blocks. See dbf_format.h for the layouts.

#include <cstdint>
#include <memory>
#include <string>

#include "formats/byte_source.h"

namespace tabulon {

class MemoFile {
public:
    enum class Kind { dbt3, dbt4, fpt };
    // Reads the memo file's header block.
    Status open(std::unique_ptr<ByteSource> source, bool foxpro);
    // The raw bytes of the memo at block (in the table's code page).
    Status read(uint64_t block, std::string& out);
    const std::string& name() const { return source_->name(); }

private:
    std::unique_ptr<ByteSource> source_;
    Kind kind_ = Kind::dbt3;
    uint32_t block_size_ = 512;
    std::string scratch_;
};

// Writes dBASE III memo blocks; block 0 (the header) is fixed up by finish().
class MemoWriter {
public:
    explicit MemoWriter(AtomicFile& file) : file_(file) {}
    Status start();
    // Appends one memo and gives its first block number.
    Status add(const std::string& bytes, uint32_t& block);
    Status finish();

private:
    AtomicFile& file_;
    uint32_t next_block_ = 1;
};

}  // namespace tabulon
