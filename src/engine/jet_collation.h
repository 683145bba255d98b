#pragma once
// The engine's text order: Jet compares text without regard to letter case. The collation "JET"
// is registered on every connection and declared on every text column, so =, <, IN, GROUP BY,
// DISTINCT, ORDER BY, joins and indexes all use it. Like patterns fold case the same way.

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;

namespace tabulon::engine {

// <0, 0, >0 as a before, equal to, after b, letter case ignored (ASCII, Latin-1, Greek,
// Cyrillic and full-width Latin letters).
int jet_compare(std::string_view a, std::string_view b);

// A key whose byte order is the JET order of the texts: equal keys for texts equal without regard
// to case, and memcmp order (a prefix first) for the rest. Each character is folded and written
// in UTF-8 (a stray byte as the character of its value), so for valid UTF-8 the key is as long
// as the text. The SQL function jet_key(x) gives it for a text and x itself for any other value
// (numbers, Null), which the JET collation never compares either.
std::string jet_sort_key(std::string_view text);
// The same key appended to out.
void append_jet_sort_key(std::string_view text, std::string& out);

// Jet's Like: * any run, ? one character, # one digit, [abc] [a-z] [!abc] one character of a
// set; case ignored.
bool jet_like(std::string_view text, std::string_view pattern);

// Called every few thousand comparisons. SQLite sorts an index's keys inside one step of its
// program, where its progress handler is not called; a connection that must keep a window
// painted hears from the sort through this.
struct CollationPulse {
    void (*pulse)(void* context) = nullptr;
    void* context = nullptr;
    uint32_t comparisons = 0;
    // Set by the connection once its statement is to be stopped: every key then compares equal,
    // so a long sort ends at once. The connection refuses that statement whatever SQLite says.
    bool abandoned = false;
};

// Registers the collation and jet_key. pulse (optional) must outlive the connection.
void register_jet_collation(sqlite3* db, CollationPulse* pulse = nullptr);

}  // namespace tabulon::engine
