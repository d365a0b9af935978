/*
 * Answers the local hour and minute, or a default TimeOfDay if conversion fails.
 */
#include <ctime>

#include "platform/clock.h"

namespace lumio {

TimeOfDay localTimeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return {};
    return {local.tm_hour, local.tm_min};
}

} // namespace lumio
