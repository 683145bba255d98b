#pragma once
// The choices of a change report that decide when two values are the same.

#include "formats/text_cleanup.h"

namespace tabulon::diff {

struct DiffOptions {
    bool trim = false;         // blanks at both ends of a value (and of a key) ignored
    bool width = false;        // full-width and half-width forms the same (values and keys)
    bool ignore_case = false;  // letter case ignored in values (keys always ignore it)

    TextCleanup cleanup() const { return {trim, width}; }
};

}  // namespace tabulon::diff
