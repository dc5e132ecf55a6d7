// Reference codes: an item of the name tables packed in three bytes, the
// item kind (ItemKindCode) and then the table index as IndexCode writes it.
// Lists of these codes (XrefText, UsesText) grow through AddRefCode.
#pragma once

#include <string>

#include "text/text_helpers.h"

namespace tlx {

inline std::string RefCodeOf(int kind, int index) {
  // The kind's byte, then the two bytes of IndexCode(index).
  return {static_cast<char>(kind), static_cast<char>((index >> 8) & 0xFF), static_cast<char>(index & 0xFF)};
}

}  // namespace tlx
