#pragma once
// Calendar dates and OLE automation day numbers (days since 1899-12-30; the fraction is the
// time of day, taken as a positive part also for days before 1899-12-30). Used by the text
// writer (yyyy-mm-dd hh:mm:ss), the dBASE codec (YYYYMMDD), the sheet reader and the engine.

#include <cstdint>
#include <string>

namespace tabulon {

struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

// Days from 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
int64_t days_from_civil(int64_t year, unsigned month, unsigned day);
void civil_from_days(int64_t days, int& year, int& month, int& day);

// Day number of a calendar date (no time); month 1..12, day 1..31, not checked.
int64_t ole_day_number(int year, int month, int day);
// True when year/month/day is a real calendar date in years 1..9999.
bool is_calendar_date(int year, int month, int day);
// Calendar date and time of a day number, rounded to the second.
DateParts date_parts_of(double ole);
// "yyyy-mm-dd" when the time is midnight, else "yyyy-mm-dd hh:mm:ss".
std::string iso_date_text(double ole);

}  // namespace tabulon
