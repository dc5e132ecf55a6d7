// Dates as the program keeps them: a VB date is a number of days since
// 1899-12-30, with the time of day as its fraction, in local time. Files'
// dates and the dates written into ODF files and the options file go
// through here.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace tlx {

// A file time (seconds since the epoch) as a VB date in local time.
double VbDate(std::time_t t);

// A VB date as calendar fields (year, month, day, hour, minute, second;
// the time rounded to the second).
std::tm VbDateFields(double date);

// The whole day number nearest to a file time: a time after noon gives the
// next day.
int VbDayRounded(std::time_t t);

// A whole day number as "mm/dd/yyyy".
std::string FormatDayMDY(int day);

// Reads "m/d/yyyy" (one or two digits for month and day, a two-digit year
// taken as 19xx from 30, else 20xx). Returns false for anything else,
// including impossible dates such as 02/30/1999.
bool ParseDayMDY(std::string_view text, int& day);

}  // namespace tlx
