#pragma once
// What a row of a control panel shows and how its boxes read: the module
// control panels and the Standard palette panel are made of the same rows
// (name, value slider and box, the two range sliders and boxes, the sense
// box with its spinner, the source list), so they share these helpers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumio::config {

// The windows of a row that a source shows: the value for "Set", the two
// range ends for every other source, the sense for the moving ones. The name
// and the source list always show.
struct RowShows {
    bool value = false;
    bool range = false;
    bool sense = false;
    bool operator==(const RowShows&) const = default;
};
RowShows rowShowsFor(int32_t source);

// The entries of a source list, in list order: every source when the control
// is modulatable, else "Set" and "Random" only.
struct SourceChoice {
    std::string_view name;
    int32_t code;
};
std::vector<SourceChoice> sourceChoices(bool modulatable);
// A source's position in the full list; 0 for a code that is not listed.
int sourceListIndex(int32_t source);
// The source a list entry's data names (its low 8 bits).
inline int32_t sourceOfItemData(uintptr_t data) { return static_cast<int32_t>(data & 0xFF); }

// Which box of a row was typed in.
enum class RowField { Value, RangeLo, RangeHi };

// A box that lost the focus, read against the control's limits. Text that is
// no number gives the old value back unchanged; a number is kept to
// min..max, and counts as a change unless it is the old value as typed.
struct EditReading {
    int32_t value;
    bool changed;
};
EditReading readEdit(std::string_view text, int32_t min, int32_t max, int32_t old);

// The sliders of a row as the view reads them back after a slider moved.
struct SliderPositions {
    int32_t value = 0, rangeLo = 0, rangeHi = 0;
};

// Every slider of the pages: (max - min) / 24 + 1 between ticks.
inline int32_t sliderTickFrequency(int32_t min, int32_t max) { return (max - min) / 24 + 1; }
// The sense spinner's limits and its step.
int32_t stepSense(int32_t sense, int32_t delta);

} // namespace lumio::config
