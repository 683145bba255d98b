// The worksheet part deflated in blocks side by side must inflate, as one raw deflate stream, to
// exactly the bytes written, with the CRC and sizes libzip stores for it; and libzip must store
// it as it stands (a reader of the archive checks the CRC).
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/scratch_folder.h"
#include "formats/background_task.h"
#include "formats/support/external_readers.h"
#include "formats/xlsx/parallel_deflate.h"

namespace tabulon::xlsx::writer {
namespace {

namespace fs = std::filesystem;

// Sheet-like text: rows that repeat with small changes (matches reach back across blocks),
// broken by runs of pseudo-random bytes that deflate stores almost as they are.
std::string sample(size_t size) {
    std::string out;
    out.reserve(size + 64);
    uint32_t state = 12345;
    for (size_t row = 0; out.size() < size; ++row) {
        if (row % 997 == 0) {
            for (int i = 0; i < 3000; ++i) {
                state = state * 1103515245u + 12345u;
                out += char(state >> 24);
            }
        }
        out += "<row r=\"" + std::to_string(row) + "\"><c t=\"inlineStr\"><is><t>name" +
               std::to_string(row % 313) + "</t></is></c></row>";
    }
    out.resize(size);
    return out;
}

std::string inflate_raw(const std::string& deflated, bool& complete) {
    z_stream s{};
    EXPECT_EQ(inflateInit2(&s, -15), Z_OK);
    std::string out;
    char buffer[1 << 16];
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    s.avail_in = uInt(deflated.size());
    int code = Z_OK;
    while (code == Z_OK) {
        s.next_out = reinterpret_cast<Bytef*>(buffer);
        s.avail_out = sizeof buffer;
        code = inflate(&s, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - s.avail_out);
    }
    complete = code == Z_STREAM_END && s.avail_in == 0;
    inflateEnd(&s);
    return out;
}

UniqueFile file_with(const std::string& bytes) {
    UniqueFile f(std::tmpfile());
    std::fwrite(bytes.data(), 1, bytes.size(), f.get());
    std::rewind(f.get());
    return f;
}

std::string contents(std::FILE* f) {
    std::string out;
    std::rewind(f);
    char buffer[1 << 16];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
    return out;
}

TEST(XlsxParallelDeflate, InflatesToTheBytesAroundEveryBlockBoundary) {
    constexpr size_t kBlock = size_t(1) << 20;
    for (const size_t size : {size_t(0), size_t(1), kBlock - 1, kBlock, kBlock + 1, 5 * kBlock + 54321}) {
        SCOPED_TRACE(size);
        const std::string bytes = sample(size);
        UniqueFile in = file_with(bytes);
        UniqueFile out(std::tmpfile());
        DeflatedPart part;
        ASSERT_TRUE(deflate_in_parallel(in.get(), bytes.size(), out.get(), 5, "t.xlsx", part).is_ok());
        const std::string deflated = contents(out.get());
        bool complete = false;
        EXPECT_EQ(inflate_raw(deflated, complete), bytes);
        EXPECT_TRUE(complete);
        EXPECT_EQ(part.size, bytes.size());
        EXPECT_EQ(part.compressed_size, deflated.size());
        EXPECT_EQ(part.crc, uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size())));
    }
}

// With no thread to be had the blocks are deflated one after another into the same bytes; a
// block that runs out of memory fails the part with a message, not the program.
TEST(XlsxParallelDeflate, NoThreadGivesTheSameBytesAndNoMemoryAFailure) {
    const std::string bytes = sample(3 * (size_t(1) << 20) + 777);
    auto deflated = [&bytes](Status& st) {
        UniqueFile in = file_with(bytes);
        UniqueFile out(std::tmpfile());
        DeflatedPart part;
        st = deflate_in_parallel(in.get(), bytes.size(), out.get(), 5, "t.xlsx", part);
        return contents(out.get());
    };
    Status st;
    const std::string threaded = deflated(st);
    ASSERT_TRUE(st.is_ok()) << st.to_string();
    {
        ScopedTaskFault injected(TaskFault::no_thread);
        EXPECT_EQ(deflated(st), threaded);
        EXPECT_TRUE(st.is_ok()) << st.to_string();
    }
    ScopedTaskFault injected(TaskFault::work_throws);
    (void)deflated(st);
    EXPECT_EQ(st.code(), Status::Code::io_error);
    EXPECT_EQ(st.message(), "out of memory while compressing the worksheet of t.xlsx");
}

// Each block starts with the 32 KB before it as its dictionary: text repeated across a block
// boundary is a match, as it would be in one deflate of the whole.
TEST(XlsxParallelDeflate, TheBlocksCostLittleOverOneDeflate) {
    std::string bytes;
    uint32_t state = 7;
    while (bytes.size() < (size_t(1) << 20)) {   // a first block deflate cannot shrink
        state = state * 1103515245u + 12345u;
        bytes += char(state >> 24);
    }
    bytes += bytes.substr(bytes.size() - 30000);   // the second begins with its last 30,000 bytes
    bytes += sample(size_t(3) << 20);
    UniqueFile in = file_with(bytes);
    UniqueFile out(std::tmpfile());
    DeflatedPart part;
    ASSERT_TRUE(deflate_in_parallel(in.get(), bytes.size(), out.get(), 5, "t.xlsx", part).is_ok());
    uLongf whole = compressBound(uLong(bytes.size()));
    std::string one(whole, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(one.data()), &whole,
                        reinterpret_cast<const Bytef*>(bytes.data()), uLong(bytes.size()), 5), Z_OK);
    EXPECT_LT(double(part.compressed_size), double(whole) * 1.01);
}

TEST(XlsxParallelDeflate, LibzipStoresThePartAsItStands) {
    const testing_support::ScratchFolder dir("tabulon-deflate");
    const std::string path = (dir / "p.zip").string();
    const std::string bytes = sample((size_t(5) << 20) / 2);
    UniqueFile in = file_with(bytes);
    UniqueFile out(std::tmpfile());
    DeflatedPart part;
    ASSERT_TRUE(deflate_in_parallel(in.get(), bytes.size(), out.get(), 5, path, part).is_ok());

    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    ASSERT_NE(z, nullptr);
    zip_source_t* source = deflated_part_source(z, std::move(out), part);
    ASSERT_NE(source, nullptr);
    ASSERT_GE(zip_file_add(z, "part.xml", source, 0), 0);
    ASSERT_EQ(zip_close(z), 0);

    z = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(z, nullptr);
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(z, 0, 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    EXPECT_EQ(st.comp_size, part.compressed_size);
    EXPECT_EQ(st.crc, part.crc);
    std::string read(st.size, '\0');
    zip_file_t* f = zip_fopen_index(z, 0, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(zip_fread(f, read.data(), st.size), zip_int64_t(st.size));
    char more;
    EXPECT_EQ(zip_fread(f, &more, 1), 0);   // the end, where libzip checks the CRC
    zip_fclose(f);
    zip_discard(z);
    EXPECT_TRUE(read == bytes);
}

}  // namespace
}  // namespace tabulon::xlsx::writer
