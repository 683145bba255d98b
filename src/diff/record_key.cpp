/*
 * Builds match keys: each key cell's shown text is cleaned by the options, turned into the
 * engine's sort key, and written after a four-byte little-endian length of that sort key.
 */
#include "diff/record_key.h"

#include "engine/jet_collation.h"
#include "engine/value_text.h"

namespace tabulon::diff {

std::string cell_text(const Value& value, const Field& field) { return engine::value_text(value, field); }

void record_key(const Row& row, const std::vector<Field>& fields, const std::vector<size_t>& keys,
                const DiffOptions& options, std::string& out) {
    out.clear();
    std::string cleaned;
    for (size_t k : keys) {
        cleaned.clear();
        append_clean_text(cell_text(row[k], fields[k]), options.cleanup(), cleaned);
        const size_t at = out.size();
        // Four placeholder bytes hold the length until the sort key's size is known; a 3-byte sort
        // key, for example, gets bytes 03 00 00 00.
        out.append(4, '\0');
        engine::append_jet_sort_key(cleaned, out);
        const uint32_t length = uint32_t(out.size() - at - 4);
        for (int b = 0; b < 4; ++b) out[at + size_t(b)] = char((length >> (8 * b)) & 0xFF);
    }
}

}  // namespace tabulon::diff
