// Display forms of numbers. See number_format.h.
#include "text/number_format.h"

#include <cmath>

namespace tlx {

std::string FormatThousands(std::int64_t value) {
  // Work on the magnitude as unsigned so the most negative value has one.
  bool negative = value < 0;
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (negative) out += '-';
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string FormatPercent(double fraction) {
  if (std::isnan(fraction)) return "0%";
  double percent = std::round(fraction * 100.0);
  if (percent > 9.0e15) percent = 9.0e15;
  if (percent < -9.0e15) percent = -9.0e15;
  return std::to_string(static_cast<std::int64_t>(percent)) + "%";
}

}  // namespace tlx
