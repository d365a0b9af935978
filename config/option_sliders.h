#pragma once
// A slider bound to a global option: its range, its tick spacing and the
// number shown beside it. The Auxiliary and Sound pages are made of these.
#include <cstdint>
#include <string>

#include "store/options.h"

namespace lumio::config {

struct OptionSlider {
    int32_t Options::*option;
    int32_t low, high;
    bool hasNumber;     // a number box beside it
    bool highIsNotSet;  // the top position means "never" and shows "N/A"

    // Every slider of the pages: (high - low) / 24 + 1 between ticks.
    int32_t tickFrequency() const { return (high - low) / 24 + 1; }
    int32_t clamp(int32_t position) const { return position < low ? low : position > high ? high : position; }
    // The number beside it: signed, or "N/A".
    std::string numberText(int32_t value) const {
        return highIsNotSet && value == high ? std::string("N/A") : std::to_string(value);
    }
};

} // namespace lumio::config
