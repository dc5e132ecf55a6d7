// Numbers as the program shows them to the person.
//
// Two display forms are used throughout: counts and sizes with thousands
// separators (the "#,0" form: 1234567 shows as "1,234,567") and percentages
// (the "#0%" form: a fraction times 100, rounded to a whole number, with "%").
// The separator is always "," and the forms never pad: "###,##0" and
// "#,0" give the same text, because a "#" shows a digit only when there is
// one. Report text depends on these exact forms, so they do not follow the
// locale.
#pragma once

#include <cstdint>
#include <string>

namespace tlx {

// value in the "#,0" form: digits grouped by three with ",", a leading "-"
// for a negative value ("-1,024").
std::string FormatThousands(std::int64_t value);

// fraction in the "#0%" form: fraction x 100 rounded half away from zero,
// then "%" (0.125 -> "13%", 1 -> "100%", 0 -> "0%"). A fraction that is not
// a number gives "0%".
std::string FormatPercent(double fraction);

}  // namespace tlx
