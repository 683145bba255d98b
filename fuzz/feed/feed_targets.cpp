/*
 * Splits two-file inputs at the marker and keeps the table of target names and feed functions that
 * both callers look up.
 */
#include "feed/feed.h"

namespace tabulon::fuzz {

std::pair<std::string_view, std::string_view> split_input(std::string_view input) {
    const size_t at = input.find(kSplitMarker);
    if (at == std::string_view::npos) return {input, {}};
    // The marker belongs to neither part; any later marker stays inside the second part.
    return {input.substr(0, at), input.substr(at + kSplitMarker.size())};
}

const std::vector<FeedTarget>& feed_targets() {
    static const std::vector<FeedTarget> targets = {
        {"xlsx", feed_xlsx}, {"xls", feed_xls},   {"mdb", feed_mdb},
        {"dbf", feed_dbf},   {"text", feed_text}, {"sql", feed_sql},
    };
    return targets;
}

}  // namespace tabulon::fuzz
