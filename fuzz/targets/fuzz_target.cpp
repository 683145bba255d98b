// The libFuzzer entry point of one target; CMake builds this file once per target with
// TABULON_FEED naming the feed routine (feed/feed.h).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "feed/feed.h"

#ifndef TABULON_FEED
#error "TABULON_FEED names the feed routine of this target"
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tabulon::fuzz::TABULON_FEED(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

// FreeXL does not free everything when freexl_open refuses a damaged file: a leak that is not
// ours and that LeakSanitizer would report as a finding on nearly every damaged workbook.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfreexl.so\n"; }
