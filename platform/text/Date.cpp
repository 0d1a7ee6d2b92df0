/*
 * Splits seconds since the Unix epoch into calendar fields and expands percent patterns from them.
 * formatDate() takes its fields from dateParts() and walks the pattern once, using the name
 * lookups for English month and weekday text. The lookups count months from 1 and weekdays from 0
 * (Sunday), as dateParts() does, and give empty text outside those ranges.
 */
#include "platform/text/Date.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace tav::text {

namespace {
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kMonthsShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kDaysShort[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

void pad(std::string& out, int v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, v);
    out += buf;
}
} // namespace

const char* monthName(int m) { return m >= 1 && m <= 12 ? kMonths[m - 1] : ""; }
const char* monthAbbrev(int m) { return m >= 1 && m <= 12 ? kMonthsShort[m - 1] : ""; }
const char* weekdayName(int d) { return d >= 0 && d <= 6 ? kDays[d] : ""; }
const char* weekdayAbbrev(int d) { return d >= 0 && d <= 6 ? kDaysShort[d] : ""; }

DateParts dateParts(double seconds, bool utc) {
    DateParts p;
    // NaN, infinities and huge values must stop before the cast, which is undefined for a value
    // time_t cannot hold. They yield a default DateParts.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e15) return p;
    // Flooring keeps times before the epoch in the right second: -0.5 becomes -1, which is
    // 23:59:59 UTC on the previous day, where truncation would give 0.
    std::time_t t = static_cast<std::time_t>(std::floor(seconds));
    std::tm tm{};
    bool ok = utc ? gmtime_r(&t, &tm) != nullptr : localtime_r(&t, &tm) != nullptr;
    if (!ok) return p;
    p.year = tm.tm_year + 1900;
    p.month = tm.tm_mon + 1;
    p.day = tm.tm_mday;
    p.hour = tm.tm_hour;
    p.minute = tm.tm_min;
    p.second = tm.tm_sec;
    p.weekday = tm.tm_wday;
    p.yearDay = tm.tm_yday;
    return p;
}

std::string formatDate(const std::string& pattern, double seconds, bool utc) {
    DateParts p = dateParts(seconds, utc);
    // Hours 0 and 12 both become 12, while 13 becomes 1.
    int hour12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // A lone percent sign at the end is copied as it is, so the read of the next character
        // stays in bounds.
        if (c != '%' || i + 1 == pattern.size()) {
            out += c;
            continue;
        }
        char d = pattern[++i];
        switch (d) {
            case 'Y': out += std::to_string(p.year); break;
            // The remainder of a negative year is negative, so 100 is added first: -1 gives 99.
            case 'y': pad(out, ((p.year % 100) + 100) % 100, 2); break;
            case 'm': pad(out, p.month, 2); break;
            case 'd': pad(out, p.day, 2); break;
            case 'e': out += std::to_string(p.day); break;
            // yearDay counts from 0, so 1 January prints 001.
            case 'j': pad(out, p.yearDay + 1, 3); break;
            case 'H': pad(out, p.hour, 2); break;
            case 'I': pad(out, hour12, 2); break;
            case 'l': out += std::to_string(hour12); break;
            case 'M': pad(out, p.minute, 2); break;
            case 'S': pad(out, p.second, 2); break;
            case 'p': out += p.hour < 12 ? "AM" : "PM"; break;
            case 'B': out += monthName(p.month); break;
            case 'b': out += monthAbbrev(p.month); break;
            case 'A': out += weekdayName(p.weekday); break;
            case 'a': out += weekdayAbbrev(p.weekday); break;
            case '%': out += '%'; break;
            default: out += '%'; out += d; break;
        }
    }
    return out;
}

} // namespace tav::text
