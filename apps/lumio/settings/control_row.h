#pragma once
// One row of a control panel, as the module panels and the Standard palette
// panel show it: the name, the value slider ("Set") or the two range sliders
// (every other source), the sense with its spinner (the moving sources) and
// the source list. Each part is recorded as "NAME.value", "NAME.low",
// "NAME.high", "NAME.sense-", "NAME.sense+" and "NAME.source".
#include <cstdint>
#include <string_view>

#include "config/control_rows.h"

namespace lumio::app {

struct RowValues {
    int32_t source = 0, value = 0, rangeLo = 0, rangeHi = 0, sense = 0;
};

struct RowEvents {
    bool sourceChosen = false;
    int32_t source = 0;
    bool slid = false; // the row's sliders now stand at `positions`
    config::SliderPositions positions;
    int senseDelta = 0;
};

RowEvents controlRow(std::string_view name, const RowValues& values, int32_t absMin, int32_t absMax, bool modulatable);

} // namespace lumio::app
