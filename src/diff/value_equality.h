#pragma once
// When a cell of the old version and the same cell of the new version count as unchanged. Values
// arrive as the text a cell shows (Null as empty text), whichever kind of file they came from.

#include <string_view>

#include "diff/diff_options.h"

namespace tabulon::diff {

// Equal when both are empty; or the same text after the options; or both plain decimal numbers
// without a leading zero ("10", "10.0", "1E1", "-0.5") of the same value. Other texts compare as
// texts, so "001" and "1" differ: identifiers keep their zeros.
bool values_equal(std::string_view old_text, std::string_view new_text, const DiffOptions& options);

// True for a plain decimal number as values_equal reads one: an optional '-', digits without a
// leading zero (a lone "0" is fine), an optional fraction, an optional exponent.
bool is_plain_decimal(std::string_view text);

}  // namespace tabulon::diff
