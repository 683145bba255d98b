/*
 * Gives fuzz targets one private temporary folder per process and writes or removes named files in
 * it. The folder is a function-local static made on first use, so it is built once and its
 * destructor removes the whole tree at normal exit; an abort or crash leaves it behind. Any
 * failure to make the folder or to write a file aborts the run.
 */
#include "feed/scratch_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tabulon::fuzz {
namespace {

[[noreturn]] void give_up(const std::string& what) {
    std::fprintf(stderr, "fuzz scratch folder: %s\n", what.c_str());
    std::abort();
}

class Folder {
public:
    Folder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tabulon-fuzz-XXXXXX";
        // mkdtemp fills in the six X's in place, which is why the pattern is a mutable string and
        // path_ is copied from it afterwards.
        if (!mkdtemp(pattern.data())) give_up("cannot make " + pattern);
        path_ = pattern;
    }
    ~Folder() {
        std::error_code ignored;   // a folder left behind in TMPDIR harms nothing
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

const std::string& scratch_folder() {
    static const Folder folder;
    return folder.path();
}

std::string write_scratch_file(const std::string& name, std::string_view bytes) {
    const std::string path = scratch_folder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) give_up("cannot write " + path);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !written) give_up("cannot write " + path);
    return path;
}

void remove_scratch_file(const std::string& name) {
    std::error_code ignored;   // absent already is the wanted outcome
    std::filesystem::remove(scratch_folder() + "/" + name, ignored);
}

}  // namespace tabulon::fuzz
