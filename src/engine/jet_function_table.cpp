// The Jet functions statements may call, as data: arity, result type, the SQLite function that
// computes each (ours in jet_functions.cpp, or SQLite's own aggregates) and what it does.
#include "engine/jet_functions.h"
#include "engine/jet_types.h"

namespace tabulon::engine {
namespace {

using FT = FieldType;

// Looked up by find_jet_function. Each row gives, in order, the Jet name, the least and most
// argument counts, whether the result type comes from the first argument, the fixed result type
// otherwise, whether it aggregates, the SQLite function name and a description. Count, Sum, Avg,
// Min, Max and Abs name SQLite's built-in functions; every other sqlite_name is registered in
// jet_functions.cpp. Some Jet names share one SQLite function and differ only in the declared
// type: CInt uses jet_clng, and CSng and CCur use jet_cdbl, so the value computed is the same and
// only the reported type changes.
constexpr JetFunction kFunctions[] = {
    {"Count", 1, 1, false, FT::Long, true, "count", "number of rows whose argument is not Null"},
    {"Sum", 1, 1, false, FT::Double, true, "sum", "sum of the argument over the rows"},
    {"Avg", 1, 1, false, FT::Double, true, "avg", "mean of the argument over the rows"},
    {"Min", 1, 1, true, FT::Text, true, "min", "smallest value"},
    {"Max", 1, 1, true, FT::Text, true, "max", "largest value"},
    {"First", 1, 1, true, FT::Text, true, "jet_first", "value of the first row"},
    {"Last", 1, 1, true, FT::Text, true, "jet_last", "value of the last row"},
    {"Left", 2, 2, false, FT::Text, false, "jet_left", "first n characters"},
    {"Right", 2, 2, false, FT::Text, false, "jet_right", "last n characters"},
    {"Mid", 2, 3, false, FT::Text, false, "jet_mid", "characters from a position (1-based)"},
    {"Len", 1, 1, false, FT::Long, false, "jet_len", "number of characters"},
    {"Trim", 1, 1, false, FT::Text, false, "jet_trim", "text without blanks at either end"},
    {"LTrim", 1, 1, false, FT::Text, false, "jet_ltrim", "text without leading blanks"},
    {"RTrim", 1, 1, false, FT::Text, false, "jet_rtrim", "text without trailing blanks"},
    {"UCase", 1, 1, false, FT::Text, false, "jet_ucase", "text in capitals"},
    {"LCase", 1, 1, false, FT::Text, false, "jet_lcase", "text in small letters"},
    {"InStr", 2, 3, false, FT::Long, false, "jet_instr", "position of one text in another, 0 if absent"},
    {"Replace", 3, 3, false, FT::Text, false, "jet_replace", "text with every occurrence replaced"},
    {"Space", 1, 1, false, FT::Text, false, "jet_space", "n blanks"},
    {"Val", 1, 1, false, FT::Double, false, "jet_val", "the number at the start of a text"},
    {"Str", 1, 1, false, FT::Text, false, "jet_str", "a number as text, with a leading blank for positives"},
    {"CStr", 1, 1, false, FT::Text, false, "jet_cstr", "a value as text"},
    {"CLng", 1, 1, false, FT::Long, false, "jet_clng", "a value as Long, rounded half to even"},
    {"CInt", 1, 1, false, FT::Integer, false, "jet_clng", "a value as Integer, rounded half to even"},
    {"CDbl", 1, 1, false, FT::Double, false, "jet_cdbl", "a value as Double"},
    {"CSng", 1, 1, false, FT::Single, false, "jet_cdbl", "a value as Single"},
    {"CCur", 1, 1, false, FT::Currency, false, "jet_cdbl", "a value as Currency"},
    {"CDate", 1, 1, false, FT::DateTime, false, "jet_cdate", "a value as Date/Time"},
    {"CBool", 1, 1, false, FT::YesNo, false, "jet_cbool", "a value as Yes/No"},
    {"IIf", 3, 3, false, FT::Text, false, "jet_iif", "second argument when the first is true, else the third"},
    {"IsNull", 1, 1, false, FT::YesNo, false, "jet_isnull", "True when the value is Null"},
    {"Nz", 1, 2, true, FT::Text, false, "jet_nz", "the value, or the second argument (or \"\") when Null"},
    {"Year", 1, 1, false, FT::Integer, false, "jet_year", "year of a date"},
    {"Month", 1, 1, false, FT::Integer, false, "jet_month", "month of a date"},
    {"Day", 1, 1, false, FT::Integer, false, "jet_day", "day of the month of a date"},
    {"Hour", 1, 1, false, FT::Integer, false, "jet_hour", "hour of a time"},
    {"Minute", 1, 1, false, FT::Integer, false, "jet_minute", "minute of a time"},
    {"Second", 1, 1, false, FT::Integer, false, "jet_second", "second of a time"},
    {"Weekday", 1, 1, false, FT::Integer, false, "jet_weekday", "day of the week, 1 = Sunday"},
    {"Date", 0, 0, false, FT::DateTime, false, "jet_date", "today"},
    {"Now", 0, 0, false, FT::DateTime, false, "jet_now", "today and the time now"},
    {"DateSerial", 3, 3, false, FT::DateTime, false, "jet_dateserial", "the date of a year, month and day"},
    {"DateAdd", 3, 3, false, FT::DateTime, false, "jet_dateadd", "a date moved by n intervals (yyyy q m d ww h n s)"},
    {"DateDiff", 3, 3, false, FT::Long, false, "jet_datediff", "intervals between two dates"},
    {"Format", 1, 2, false, FT::Text, false, "jet_format", "a value as text in a format"},
    {"Abs", 1, 1, true, FT::Double, false, "abs", "absolute value"},
    {"Int", 1, 1, true, FT::Double, false, "jet_int", "largest whole number not above the value"},
    {"Fix", 1, 1, true, FT::Double, false, "jet_fix", "the value without its fraction"},
    {"Round", 1, 2, false, FT::Double, false, "jet_round", "rounded half to even to n decimals"},
    {"Sgn", 1, 1, false, FT::Integer, false, "jet_sgn", "-1, 0 or 1 by the sign"},
    {"Sqr", 1, 1, false, FT::Double, false, "jet_sqr", "square root"},
};

}  // namespace

// Searches the table in declaration order and returns the first entry whose name iequals accepts.
// The pointer refers into a static constexpr array, so it stays valid for the life of the program
// and must never be freed or written through.
const JetFunction* find_jet_function(std::string_view name) {
    // With 51 entries a linear scan is cheap. Because the first match wins, adding a row whose
    // name equals an earlier one would leave the new row unreachable.
    for (const JetFunction& f : kFunctions)
        if (iequals(f.name, name)) return &f;
    // No entry matched. Callers get nullptr for an unknown name and must check for it before
    // reading any field.
    return nullptr;
}

}  // namespace tabulon::engine
