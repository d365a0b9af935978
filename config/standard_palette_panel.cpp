/*
 * Applies the edits of the standard palette rows to the edited display's palette engine. Each edit
 * picks its target channels, writes the engine directly and then marks the display as changed,
 * which also schedules the update for listening previews. The selected channel lives in an integer
 * owned by the caller, so it outlasts the panel.
 */
#include "config/standard_palette_panel.h"

#include <algorithm>

namespace lumio::config {

StandardPalettePanel::StandardPalettePanel(ConfigSession& session, ViewTimer& updateTimer, int& channel)
    : session_(session), updateTimer_(updateTimer), channel_(channel) {
    // channel_ is a reference, so this corrects the caller's variable too. The value 3 is allowed
    // and stands for all channels.
    if (channel_ < 0 || channel_ > kChannelAll) channel_ = 0;
}

// A number outside 0 to 3 is ignored and the present channel stays.
void StandardPalettePanel::selectChannel(int channel) {
    if (channel >= 0 && channel <= kChannelAll) channel_ = channel;
}

const PaletteControl& StandardPalettePanel::control(int p) const {
    return session_.display().palette().controls[index(p)][static_cast<std::size_t>(shownChannel())];
}

int32_t StandardPalettePanel::effect() const {
    return session_.display().palette().channelEffect[static_cast<std::size_t>(shownChannel())];
}

uint32_t StandardPalettePanel::textColour() const {
    switch (channel_) {
    case 0: return 0x800000;
    case 1: return 0x008000;
    case 2: return 0x000080;
    default: return 0x000000;
    }
}

void StandardPalettePanel::setEffect(int32_t effect, bool allThree) {
    // An unknown effect is dropped before the loop, so it neither reaches the engine nor marks the
    // display as changed.
    if (effect < ChannelEffect::Ramp || effect > ChannelEffect::Custom) return;
    for (int c = 0; c < kPaletteChannels; ++c)
        if (toAll(allThree) || c == shownChannel()) engine().channelEffect[static_cast<std::size_t>(c)] = effect;
    changed();
}

void StandardPalettePanel::setSource(int p, int32_t source, bool allThree) {
    // "Duration", "Cycle Rate" and "Event Rate" take "Set" and "Random" only.
    if (!modulatable(p) && source > kSourceRandom) return;
    for (int c = 0; c < kPaletteChannels; ++c)
        if (toAll(allThree) || c == shownChannel()) at(p, c).source = source;
    changed();
}

bool StandardPalettePanel::readBox(int p, RowField field, std::string_view text) {
    bool any = false;
    for (int c = 0; c < kPaletteChannels; ++c) {
        // There is no one-time override for boxes; only the "All" channel makes the loop visit
        // more than the shown one.
        if (channel_ != kChannelAll && c != shownChannel()) continue;
        PaletteControl& k = at(p, c);
        int32_t& target = field == RowField::Value ? k.value : field == RowField::RangeLo ? k.rangeLo : k.rangeHi;
        // Each channel passes its own present value, so the same text may change one channel and
        // leave another as it was.
        const EditReading r = readEdit(text, absMin(p), absMax(p), target);
        if (!r.changed) continue;
        target = r.value;
        any = true;
    }
    // Leaving a box without altering a value must not mark the display as changed.
    if (any) changed();
    return any;
}

void StandardPalettePanel::slidersMoved(const std::array<SliderPositions, kPaletteParameters>& positions,
                                        bool allThree) {
    for (int p = 0; p < kPaletteParameters; ++p) {
        const SliderPositions& s = positions[index(p)];
        for (int c = 0; c < kPaletteChannels; ++c) {
            // With all three channels as the target, green and blue take the positions of every
            // row, not just those of the slider that moved.
            if (!toAll(allThree) && c != shownChannel()) continue;
            PaletteControl& k = at(p, c);
            k.value = std::clamp(s.value, absMin(p), absMax(p));
            // The ends of the range are limited separately and are not put in order, so a low end
            // above the high end is stored as it is.
            k.rangeLo = std::clamp(s.rangeLo, absMin(p), absMax(p));
            k.rangeHi = std::clamp(s.rangeHi, absMin(p), absMax(p));
        }
    }
    changed();
}

void StandardPalettePanel::senseDelta(int p, int delta, bool allThree) {
    // The step is worked out once from the shown channel and then copied. If red, green and blue
    // differ, all three end up with red's new sense instead of each stepping from its own.
    const int32_t sense = stepSense(at(p, shownChannel()).sense, delta);
    for (int c = 0; c < kPaletteChannels; ++c)
        if (toAll(allThree) || c == shownChannel()) at(p, c).sense = sense;
    changed();
}

void StandardPalettePanel::reset() {
    changed();
    ResetPaletteDefaults(engine());
}

} // namespace lumio::config
