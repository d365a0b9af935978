/*
 * Decides which windows of a row a source shows, lists the sources in the order of
 * kSourceListOrder, and brings typed text or a spinner step inside its limits. Nothing is kept
 * between calls.
 */
#include "config/control_rows.h"

#include <algorithm>
#include <charconv>

#include "framework/controls.h"

namespace lumio::config {

RowShows rowShowsFor(int32_t source) {
    return {.value = source == kSourceSet, .range = source != kSourceSet, .sense = source > kSourceRandom};
}

std::vector<SourceChoice> sourceChoices(bool modulatable) {
    std::vector<SourceChoice> list;
    for (int32_t code : kSourceListOrder) {
        if (!modulatable && code > kSourceRandom) continue;
        list.push_back({sourceName(code), code});
    }
    return list;
}

int sourceListIndex(int32_t source) {
    const auto* at = std::find(kSourceListOrder.begin(), kSourceListOrder.end(), source);
    return at == kSourceListOrder.end() ? 0 : static_cast<int>(at - kSourceListOrder.begin());
}

EditReading readEdit(std::string_view text, int32_t min, int32_t max, int32_t old) {
    // As a dialog reads a signed number: blanks before it, digits up to the
    // first character that is none.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int64_t typed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), typed);
    // On overflow from_chars leaves the result untouched, so the sign picks the end: twenty nines
    // become INT64_MAX and then max.
    if (error == std::errc::result_out_of_range) typed = (!text.empty() && text.front() == '-') ? INT64_MIN : INT64_MAX;
    else if (error != std::errc{} || end == text.data()) return {old, false};
    // A max below min would make the clamp undefined; here it counts as min.
    const auto clamped = static_cast<int32_t>(std::clamp<int64_t>(typed, min, std::max(min, max)));
    // With max 100 and old 100, typing 250 gives 100 but still counts as a change.
    if (clamped == typed && clamped == old) return {old, false};
    return {clamped, true};
}

int32_t stepSense(int32_t sense, int32_t delta) {
    // The sum is taken in 64 bits so that it can't overflow before the clamp.
    return std::clamp<int64_t>(int64_t{sense} + delta, kMinSense, kMaxSense);
}

} // namespace lumio::config
