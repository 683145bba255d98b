#include "formats/xlsx/parallel_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "formats/background_task.h"

namespace tabulon::xlsx::writer {
namespace {

constexpr size_t kBlockBytes = size_t(1) << 20;
constexpr size_t kWindowBytes = 32768;   // deflate's window: how far back a match may reach
constexpr unsigned kMostThreads = 8;

// One block and the deflate stream of its slot, kept from round to round (deflateReset instead
// of a new stream: its state is a quarter of a megabyte). Never moved: the stream's state points
// back at it.
struct Block {
    Block() = default;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() {
        if (stream_ready) deflateEnd(&stream);
    }

    std::string input;
    std::string dictionary;   // up to 32 KB of the bytes just before the block
    bool last = false;
    std::string output;
    uint32_t crc = 0;
    bool ok = false;
    z_stream stream{};
    bool stream_ready = false;
};

std::string window_before(const std::string& bytes) {
    return bytes.substr(bytes.size() - std::min(bytes.size(), kWindowBytes));
}

// Deflates one block: primed with its dictionary, ended by a sync flush, or by the final block
// when it is the last.
bool deflate_block(Block& b, int level) {
    b.ok = false;
    b.crc = uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(b.input.data()), b.input.size()));
    z_stream& s = b.stream;
    if (b.stream_ready) {
        if (deflateReset(&s) != Z_OK) return false;
    } else {
        if (deflateInit2(&s, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
        b.stream_ready = true;
    }
    bool ok = b.dictionary.empty() ||
              deflateSetDictionary(&s, reinterpret_cast<const Bytef*>(b.dictionary.data()),
                                   uInt(b.dictionary.size())) == Z_OK;
    // deflateBound does not count the sync flush's empty stored block (five bytes).
    b.output.resize(deflateBound(&s, uLong(b.input.size())) + 64);
    s.next_in = reinterpret_cast<Bytef*>(b.input.data());
    s.avail_in = uInt(b.input.size());
    s.next_out = reinterpret_cast<Bytef*>(b.output.data());
    s.avail_out = uInt(b.output.size());
    const int flush = b.last ? Z_FINISH : Z_SYNC_FLUSH;
    while (ok) {
        const int code = deflate(&s, flush);
        // A sync flush is complete when deflate leaves room in the output; the last block when
        // the stream has ended.
        if (b.last ? code == Z_STREAM_END : code == Z_OK && s.avail_out > 0) break;
        if ((code != Z_OK && code != Z_BUF_ERROR) || s.avail_out > 0) {
            ok = false;   // no progress with room left
            break;
        }
        const size_t used = b.output.size();
        b.output.resize(used * 2);
        s.next_out = reinterpret_cast<Bytef*>(b.output.data() + used);
        s.avail_out = uInt(b.output.size() - used);
    }
    b.output.resize(b.output.size() - s.avail_out);
    b.ok = ok;
    return ok;
}

// Deflates blocks[0, count): all but the first on threads of their own, or here when the system
// gives no thread. Running out of memory on any of them fails the part, not the program.
Status deflate_blocks(std::vector<Block>& blocks, size_t count, int level, const std::string& what) {
    std::array<BackgroundTask, kMostThreads> tasks;
    for (size_t i = 1; i < count; ++i)
        tasks[i] = BackgroundTask([&blocks, i, level] { deflate_block(blocks[i], level); });
    std::exception_ptr thrown = run_catching([&blocks, level] { deflate_block(blocks[0], level); });
    for (size_t i = 1; i < count; ++i) {
        std::exception_ptr block_thrown = tasks[i].wait();
        if (!thrown) thrown = block_thrown;
    }
    return thrown_status(thrown, "compressing the worksheet of " + what);
}

struct SourceState {
    UniqueFile file;
    DeflatedPart part;
    zip_error_t error;
};

zip_int64_t deflated_source(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* s = static_cast<SourceState*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        if (std::fseek(s->file.get(), 0, SEEK_SET) != 0) {
            zip_error_set(&s->error, ZIP_ER_SEEK, errno);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        const size_t n = std::fread(data, 1, size_t(length), s->file.get());
        if (n < length && std::ferror(s->file.get())) {
            zip_error_set(&s->error, ZIP_ER_READ, errno);
            return -1;
        }
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t)) {
            zip_error_set(&s->error, ZIP_ER_INVAL, 0);
            return -1;
        }
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = s->part.size;
        st->comp_size = s->part.compressed_size;
        st->crc = s->part.crc;
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD |
                    ZIP_STAT_ENCRYPTION_METHOD;
        return zip_int64_t(sizeof(zip_stat_t));
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&s->error);
        delete s;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

}  // namespace

Status deflate_in_parallel(std::FILE* in, uint64_t size, std::FILE* out, int level,
                           const std::string& what, DeflatedPart& result) {
    result = DeflatedPart();
    result.size = size;
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
    std::vector<Block> blocks(threads);
    std::string window;   // the bytes just before this round's first block
    uint64_t read = 0;
    uLong crc = crc32(0, nullptr, 0);
    do {
        size_t count = 0;
        for (; count < threads && (read < size || (size == 0 && count == 0)); ++count) {
            Block& b = blocks[count];
            b.input.resize(size_t(std::min<uint64_t>(kBlockBytes, size - read)));
            if (std::fread(b.input.data(), 1, b.input.size(), in) != b.input.size())
                return Status::io_error("cannot read the worksheet back for " + what);
            b.dictionary = count == 0 ? window : window_before(blocks[count - 1].input);
            read += b.input.size();
            b.last = read == size;
        }
        TABULON_RETURN_IF_ERROR(deflate_blocks(blocks, count, level, what));
        for (size_t i = 0; i < count; ++i) {
            const Block& b = blocks[i];
            if (!b.ok) return Status::io_error("cannot compress the worksheet of " + what);
            if (std::fwrite(b.output.data(), 1, b.output.size(), out) != b.output.size())
                return Status::io_error("cannot write the worksheet of " + what);
            result.compressed_size += b.output.size();
            crc = crc32_combine(crc, b.crc, z_off_t(b.input.size()));
        }
        window = window_before(blocks[count - 1].input);
    } while (read < size);
    if (std::fflush(out) != 0) return Status::io_error("cannot write the worksheet of " + what);
    result.crc = uint32_t(crc);
    return Status::ok();
}

zip_source_t* deflated_part_source(zip_t* zip, UniqueFile file, const DeflatedPart& part) {
    auto* state = new SourceState{std::move(file), part, {}};
    zip_error_init(&state->error);
    zip_source_t* source = zip_source_function(zip, deflated_source, state);
    if (!source) {
        zip_error_fini(&state->error);
        delete state;
    }
    return source;
}

}  // namespace tabulon::xlsx::writer
