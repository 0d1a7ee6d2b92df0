#pragma once
// Dates as text, with English month and weekday names whatever the locale.
// `seconds` are seconds since 1970 (fractions dropped toward the past).
// Local time follows the process's time zone (TZ).
//
// Pattern directives:
//   %Y year (2026)      %y year, two digits     %m month 01-12
//   %d day 01-31        %e day 1-31             %j day of year 001-366
//   %H hour 00-23       %I hour 01-12           %l hour 1-12
//   %M minute 00-59     %S second 00-60         %p "AM"/"PM"
//   %B "January"        %b "Jan"                %A "Monday"   %a "Mon"
//   %%  a percent sign
// Any other "%x" is written as it is.

#include <string>

namespace tav::text {

struct DateParts {
    int year = 1970, month = 1, day = 1;        // month 1-12
    int hour = 0, minute = 0, second = 0;
    int weekday = 4;                            // 0 = Sunday
    int yearDay = 0;                            // 0-365
};

DateParts dateParts(double seconds, bool utc);
std::string formatDate(const std::string& pattern, double seconds, bool utc);
inline std::string formatUtc(const std::string& pattern, double seconds) { return formatDate(pattern, seconds, true); }
inline std::string formatLocal(const std::string& pattern, double seconds) { return formatDate(pattern, seconds, false); }

const char* monthName(int month);         // 1-12 -> "January"; "" otherwise
const char* monthAbbrev(int month);       // 1-12 -> "Jan"
const char* weekdayName(int weekday);     // 0-6 (Sunday first) -> "Sunday"
const char* weekdayAbbrev(int weekday);   // 0-6 -> "Sun"

} // namespace tav::text
