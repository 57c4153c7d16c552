#pragma once
// The text that lists and combos show where there is nothing to name: the
// last entry of the task list, the address combos that an address type does
// not use.
inline constexpr const char* kNotAvailableText = "<< not available >>";
