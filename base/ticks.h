#pragma once
#include <cstdint>

namespace lumio {

// Tick counts are milliseconds that wrap at 2^32 (GetTickCount's). These two
// compare a tick with a due time across the wrap: the difference is taken as
// signed, so a time just beyond the wrap is not mistaken for one long gone.

// Whether `now` is strictly later than `when` ("has passed").
inline bool tickAfter(uint32_t now, uint32_t when) { return static_cast<int32_t>(now - when) > 0; }
// Whether `now` is `when` or later ("has been reached").
inline bool tickAtOrAfter(uint32_t now, uint32_t when) { return static_cast<int32_t>(now - when) >= 0; }

} // namespace lumio
