#pragma once
// The Standard palette panel of the Edit Displays page: the ten palette
// parameters of one colour channel (or of all three) as rows like a module
// panel's, and the channel's colour effect. With "All" the panel shows red
// and every change goes to all three channels; `allThree` (the CTRL key
// held) does the same for one change. Changes act on the edited display's
// palette engine at once and reach listening previews.
#include <cstdint>
#include <string_view>

#include "config/control_rows.h"
#include "config/session.h"
#include "palette/engine.h"

namespace lumio::config {

inline constexpr int kChannelAll = 3;
inline constexpr std::string_view kAllChannelsHint = "Hold the CTRL key down to change red, green, and blue.";

class StandardPalettePanel {
public:
    // `channel` is the channel being edited (0 red, 1 green, 2 blue, 3 all),
    // kept by the Edit Displays page for the whole configuration.
    StandardPalettePanel(ConfigSession& session, ViewTimer& updateTimer, int& channel);

    int channel() const { return channel_; }
    void selectChannel(int channel);
    // The channel whose settings are shown: red for "All".
    int shownChannel() const { return channel_ % kPaletteChannels; }

    // ---- what row p shows
    const PaletteControl& control(int p) const;
    int32_t absMin(int p) const { return kPaletteParameterTable[index(p)].absMin; }
    int32_t absMax(int p) const { return kPaletteParameterTable[index(p)].absMax; }
    bool modulatable(int p) const { return kPaletteParameterTable[index(p)].modulatable != 0; }
    std::string_view label(int p) const { return kPaletteParameterTable[index(p)].label; }
    RowShows rowShows(int p) const { return rowShowsFor(control(p).source); }
    int32_t effect() const;
    // The colour of the boxes' text: dark red, green or blue, black for "All" (0x00RRGGBB).
    uint32_t textColour() const;

    // ---- edits
    void setEffect(int32_t effect, bool allThree);
    void setSource(int p, int32_t source, bool allThree);
    // A box lost the focus; with "All" each channel reads it in turn.
    bool readBox(int p, RowField field, std::string_view text);
    // A slider moved: every row's three sliders (indexed by parameter).
    void slidersMoved(const std::array<SliderPositions, kPaletteParameters>& positions, bool allThree);
    void senseDelta(int p, int delta, bool allThree);
    // "Reset Palette Controls": the defaults table; effects and custom colours stay.
    void reset();

    void test() { session_.testCurrentDisplay(); }
    void help() { session_.openHelpTopic(help_code::standardPalette); }

private:
    static std::size_t index(int p) { return static_cast<std::size_t>(p); }
    PaletteEngine& engine() { return session_.display().palette(); }
    bool toAll(bool allThree) const { return allThree || channel_ == kChannelAll; }
    PaletteControl& at(int p, int c) { return engine().controls[index(p)][static_cast<std::size_t>(c)]; }
    void changed() { session_.markDisplayChanged(true, updateTimer_); }

    ConfigSession& session_;
    ViewTimer& updateTimer_;
    int& channel_;
};

} // namespace lumio::config
