#pragma once
// The Custom palette editor of the Edit Displays page over the edited
// display's 236 custom colours: the grid of entries and the mouse selection
// on it, the channel masks, the three colour sliders, the editing operations
// of palette/custom_palette.h and the import and export of palette files.
// The editor's state (selection, stencil, masks, undo) is kept by the Edit
// Displays page for the whole configuration. After every change the view
// shows the colours again (`entries()`) and the release state below.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "config/session.h"
#include "palette/custom_palette.h"

namespace lumio::config {

inline constexpr std::string_view kPalettePattern = "*.PAL";
inline constexpr std::string_view kPaletteSaveName = "Scratch.PAL";
inline constexpr std::string_view kBadPaletteCaption = "Import Palette";

// Where the entries lie in a grid window of that client size: 16 columns
// and 15 rows inside a border of 2 pixels left and top and 3 right and
// bottom (the last row holds 12 entries).
struct GridCell {
    int left, top, right, bottom; // right and bottom exclusive
};
GridCell gridCell(int width, int height, int entry);
// The entry whose cell holds the point; 235 when none does.
int gridEntryAt(int width, int height, int x, int y);

enum class PaletteOperation {
    Random, Gradient, Reverse, Negative, Smooth, Rough, Shift, Undo, Stencil, Unstencil, CopyTo, MergeTo
};

class CustomPalettePanel {
public:
    CustomPalettePanel(ConfigSession& session, ViewTimer& updateTimer, PaletteEditState& state);

    const PaletteEntries& entries() const { return session_.display().palette().customPalette; }
    const PaletteEditState& state() const { return state_; }
    bool selected(int entry) const { return state_.selection[index(entry)] != 0; }
    bool stenciled(int entry) const { return state_.stencil[index(entry)] != 0; }

    // ---- the mouse on the grid: a press anchors a new selection, moving
    // with the button down selects the range to the entry under it, the
    // release ends it (and carries out a pending "Copy To" / "Merge To").
    void press(int entry);
    void drag(int entry);
    void release();
    bool dragging() const { return dragging_; }

    // ---- buttons
    void apply(PaletteOperation op);
    void toggleMask(int channel); // 0 red, 1 green, 2 blue

    // ---- the colour sliders (0..255): one entry selected sets its colour;
    // several are scaled from where the drag began; the drag's end lets the
    // next movement start a new one (and a new undo copy).
    void slidersMoved(int32_t red, int32_t green, int32_t blue);
    void sliderDragEnded();

    // ---- what the release step shows
    bool gradientEnabled() const;   // also "Reverse"
    bool sliderEnabled(int channel) const;
    bool masked(int channel) const;
    // The sliders: one entry's colour, or 128 each for several.
    const std::array<int32_t, 3>& sliders() const { return sliders_; }

    // ---- palette files. A file that is neither a palette file nor a plain
    // 768-byte one is refused with a beep and a message, and nothing changes.
    bool importFile(const std::filesystem::path& path);
    bool exportFile(const std::filesystem::path& path);

    void test() { session_.testCurrentDisplay(); }
    void help() { session_.openHelpTopic(help_code::customPalette); }

private:
    static std::size_t index(int entry) { return static_cast<std::size_t>(entry < 0 ? 0 : entry > 235 ? 235 : entry); }
    PaletteEntries& palette() { return session_.display().palette().customPalette; }
    void releaseStep();
    void changed() { session_.markDisplayChanged(true, updateTimer_); }

    ConfigSession& session_;
    ViewTimer& updateTimer_;
    PaletteEditState& state_;
    std::array<int32_t, 3> sliders_{};
    int anchor_ = 0;
    bool dragging_ = false;
};

} // namespace lumio::config
