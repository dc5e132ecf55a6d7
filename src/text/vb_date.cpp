// Day numbers on the proleptic Gregorian calendar through std::chrono.
#include "text/vb_date.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tlx {

namespace {

using std::chrono::day;
using std::chrono::days;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

// The VB day-zero. sys_days counts days from 1970-01-01, so subtracting this gives the VB day
// number: 1900-01-01 minus 1899-12-30 is 2.
constexpr sys_days kDayZero = sys_days(year(1899) / 12 / 30);

// Consumes up to max_digits leading decimal digits from text and leaves the rest. Reading "123/"
// with 2 digits gives 12 and leaves "3/". value ends as 0 and the result is false when text does
// not start with a digit.
bool ReadNumber(std::string_view& text, int max_digits, int& value) {
  int digits = 0;
  value = 0;
  while (!text.empty() && text.front() >= '0' && text.front() <= '9' && digits < max_digits) {
    value = value * 10 + (text.front() - '0');
    text.remove_prefix(1);
    ++digits;
  }
  return digits > 0;
}

}  // namespace

// The day comes from the local calendar fields, not from t divided by 86400, so it follows the
// local time zone. The fraction is the seconds of the day over 86400: 18:00:00 adds 0.75.
double VbDate(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  const sys_days date = sys_days(year(tm.tm_year + 1900) / month(static_cast<unsigned>(tm.tm_mon + 1)) /
                                 day(static_cast<unsigned>(tm.tm_mday)));
  return static_cast<double>((date - kDayZero).count()) + (tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec) / 86400.0;
}

std::tm VbDateFields(double date) {
  // Rounds to the whole second first, so a fraction just under midnight does not show as 23:59:59
  // of the wrong day.
  std::int64_t seconds = static_cast<std::int64_t>(std::llround(date * 86400.0));
  std::int64_t day_number = seconds / 86400;
  std::int64_t in_day = seconds % 86400;
  // Integer division truncates toward zero, so negative dates need a floor. For -0.25, seconds is
  // -21600, and this turns day 0 and -21600 into day -1 and 64800: 1899-12-29 at 18:00.
  if (in_day < 0) {
    in_day += 86400;
    --day_number;
  }
  const year_month_day ymd(kDayZero + days(day_number));
  std::tm fields{};
  fields.tm_year = static_cast<int>(ymd.year()) - 1900;
  fields.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
  fields.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
  fields.tm_hour = static_cast<int>(in_day / 3600);
  fields.tm_min = static_cast<int>(in_day / 60 % 60);
  fields.tm_sec = static_cast<int>(in_day % 60);
  return fields;
}

// Adds half a day and floors. 36526.6 becomes 36527.1 and so 36527, while 36526.4 stays 36526.
int VbDayRounded(std::time_t t) { return static_cast<int>(std::floor(VbDate(t) + 0.5)); }

std::string FormatDayMDY(int number) {
  // Day 2 formats as "01/01/1900". 32 bytes holds any year that an int can print.
  const year_month_day ymd(kDayZero + days(number));
  char text[32];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d", static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()));
  return text;
}

bool ParseDayMDY(std::string_view text, int& number) {
  int m = 0, d = 0, y = 0;
  if (!ReadNumber(text, 2, m) || text.empty() || text.front() != '/') return false;
  text.remove_prefix(1);
  if (!ReadNumber(text, 2, d) || text.empty() || text.front() != '/') return false;
  text.remove_prefix(1);
  // The year's length is measured before it is read, so it covers all that remains. "99" gives
  // 1999, "29" gives 2029 and "30" gives 1930. Three digits are rejected, and five digits fail
  // because text is left over.
  const std::size_t year_digits = text.size();
  if (!ReadNumber(text, 4, y) || !text.empty()) return false;
  if (year_digits == 2) y += y < 30 ? 2000 : 1900;
  else if (year_digits != 4) return false;
  const year_month_day ymd(year(y), month(static_cast<unsigned>(m)), day(static_cast<unsigned>(d)));
  // ok() rejects month 0 or 13 and days the month lacks, such as February 30.
  if (!ymd.ok()) return false;
  number = static_cast<int>((sys_days(ymd) - kDayZero).count());
  return true;
}

}  // namespace tlx
