/*
 * Converts OLE dates, which count days from 1899-12-30 with the time of day as a fraction, to
 * calendar parts and ISO text. The conversion goes through day counts since 1970 in both
 * directions, anchored by kOleEpoch.
 */
#include "formats/ole_date.h"

#include <cmath>
#include <cstdio>

namespace tabulon {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
    // Counts years from March, so the leap day falls last and January and February belong to the
    // year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

void civil_from_days(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(int64_t(yoe) + era * 400 + (m <= 2));
}

namespace {

// 25569 days before 1970-01-01, so kOleEpoch is -25569.
const int64_t kOleEpoch = days_from_civil(1899, 12, 30);

}  // namespace

int64_t ole_day_number(int year, int month, int day) {
    return days_from_civil(year, unsigned(month), unsigned(day)) - kOleEpoch;
}

bool is_calendar_date(int year, int month, int day) {
    // Only years 1..9999 count as calendar dates.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= lengths[month - 1] + (month == 2 && leap ? 1 : 0);
}

DateParts date_parts_of(double ole) {
    DateParts t;
    // Non-finite or huge values give a default-constructed DateParts.
    if (!std::isfinite(ole) || std::fabs(ole) > 3e6) return t;
    double whole = std::trunc(ole);
    // The fraction is taken as an absolute time of day: -1.25 is 1899-12-29 06:00, not 1899-12-28
    // 18:00.
    int64_t seconds = std::llround(std::fabs(ole - whole) * 86400.0);
    int64_t days = int64_t(whole);
    // A fraction that rounds to a full day carries one day away from zero.
    if (seconds >= 86400) { seconds -= 86400; days += ole < 0 ? -1 : 1; }
    civil_from_days(days + kOleEpoch, t.year, t.month, t.day);
    t.hour = int(seconds / 3600);
    t.minute = int(seconds / 60 % 60);
    t.second = int(seconds % 60);
    return t;
}

std::string iso_date_text(double ole) {
    const DateParts t = date_parts_of(ole);
    char buf[48];
    // A midnight time prints as the date alone.
    if (t.hour == 0 && t.minute == 0 && t.second == 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                      t.hour, t.minute, t.second);
    return buf;
}

}  // namespace tabulon
