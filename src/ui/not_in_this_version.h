// What a command of a later version says: its menu item or button is
// there, disabled, with this tooltip.
#pragma once

namespace tlx {

inline constexpr const char* kNotInThisVersion = "Not in this version.";

}  // namespace tlx
