/*
 * Supplies the local wall-clock time, cut to hours and minutes.
 */
#include <windows.h>

#include "platform/clock.h"

namespace lumio {

TimeOfDay localTimeOfDay() {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    return {local.wHour, local.wMinute};
}

} // namespace lumio
