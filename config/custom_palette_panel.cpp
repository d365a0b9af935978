/*
 * Turns mouse, button and slider input into edits of the edited display's custom colours. The grid
 * functions map points to entries; press and drag hand ranges to SelectRange, and the operations
 * work on that selection through the shared PaletteEditState. releaseStep closes a selection or an
 * operation: it runs a waiting copy and then sets the sliders. Edits of the colours end in
 * changed(), which marks the display.
 */
#include "config/custom_palette_panel.h"

namespace lumio::config {

namespace {
constexpr int kColumns = 16, kRows = 15;

struct GridArea {
    double left, top, cellWidth, cellHeight;
};
GridArea gridArea(int width, int height) {
    const double w = width - 5, h = height - 5;
    return {2.0, 2.0, w / kColumns, h / kRows};
}
} // namespace

GridCell gridCell(int width, int height, int entry) {
    const GridArea a = gridArea(width, height);
    const int col = entry % kColumns, row = entry / kColumns;
    // Edges are cut to whole pixels only after the multiplication, and a cell's right edge comes
    // from the same formula as its neighbour's left one, so no gaps appear. In a 325 by 305 window
    // cells are 20 by 20, and entry 17 (column 1, row 1) spans 22 to 42 both ways.
    return {static_cast<int>(a.left + col * a.cellWidth), static_cast<int>(a.top + row * a.cellHeight),
            static_cast<int>(a.left + (col + 1) * a.cellWidth), static_cast<int>(a.top + (row + 1) * a.cellHeight)};
}

int gridEntryAt(int width, int height, int x, int y) {
    // Tests the very rectangles gridCell gives, so rounding can't make the hit differ from the
    // cell.
    for (int i = 0; i < gfx::kLogicalEntries; ++i) {
        const GridCell c = gridCell(width, height, i);
        if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) return i;
    }
    return gfx::kLogicalEntries - 1;
}

CustomPalettePanel::CustomPalettePanel(ConfigSession& session, ViewTimer& updateTimer, PaletteEditState& state)
    : session_(session), updateTimer_(updateTimer), state_(state) {
    // The state must be set up first, because releaseStep reads the selection from it.
    InitialisePaletteEdit(state_, palette());
    releaseStep();
}

void CustomPalettePanel::press(int entry) {
    anchor_ = static_cast<int>(index(entry));
    SelectRange(state_, anchor_, anchor_);
    dragging_ = true;
}

void CustomPalettePanel::drag(int entry) {
    if (dragging_) SelectRange(state_, anchor_, static_cast<int>(index(entry)));
}

void CustomPalettePanel::release() {
    dragging_ = false;
    // Read before releaseStep passes the state to RunPendingCopy; a plain selection leaves the
    // display unmarked.
    const bool pending = state_.pendingCopy != PendingCopy::none;
    releaseStep();
    if (pending) changed();
}

bool CustomPalettePanel::gradientEnabled() const { return FirstSelected(state_) != LastSelected(state_); }
bool CustomPalettePanel::masked(int channel) const {
    return (channel == 0 ? state_.maskRed : channel == 1 ? state_.maskGreen : state_.maskBlue) != 0;
}
bool CustomPalettePanel::sliderEnabled(int channel) const { return !masked(channel); }

void CustomPalettePanel::releaseStep() {
    // The copy comes first so that the sliders show the colour it leaves behind.
    RunPendingCopy(palette(), state_);
    const int32_t f = FirstSelected(state_);
    // A negative first entry means an empty selection, which gets 128 each just as several entries
    // do.
    if (f >= 0 && f == LastSelected(state_)) {
        const gfx::PaletteEntry& e = palette()[index(f)];
        sliders_ = {e.peRed, e.peGreen, e.peBlue};
    } else {
        sliders_ = {128, 128, 128};
    }
}

void CustomPalettePanel::apply(PaletteOperation op) {
    PaletteEntries& p = palette();
    switch (op) {
    case PaletteOperation::Random: RandomColours(p, state_); break;
    case PaletteOperation::Gradient: GradientFill(p, state_); break;
    case PaletteOperation::Reverse: ReverseEntries(p, state_); break;
    case PaletteOperation::Negative: NegativeEntries(p, state_); break;
    case PaletteOperation::Smooth: SmoothEntries(p, state_); break;
    case PaletteOperation::Rough: RoughenEntries(p, state_); break;
    case PaletteOperation::Shift: ShiftChannels(p, state_); break;
    case PaletteOperation::Undo: UndoLastChange(p, state_); break;
    case PaletteOperation::Stencil: StencilSelected(state_); break;
    case PaletteOperation::Unstencil: UnstencilSelected(state_); break;
    // The source waits for the next selection; nothing changes yet.
    case PaletteOperation::CopyTo: BeginCopy(state_, PendingCopy::copyTo); break;
    case PaletteOperation::MergeTo: BeginCopy(state_, PendingCopy::mergeTo); break;
    }
    // releaseStep would run the copy at once, on the source selection itself.
    if (op == PaletteOperation::CopyTo || op == PaletteOperation::MergeTo) return;
    releaseStep();
    changed();
}

void CustomPalettePanel::toggleMask(int channel) {
    // Any channel but 0 and 1 counts as blue. The masks are editor state and not part of the
    // display, so no change is marked.
    int32_t& m = channel == 0 ? state_.maskRed : channel == 1 ? state_.maskGreen : state_.maskBlue;
    m = m ? 0 : 1;
}

void CustomPalettePanel::slidersMoved(int32_t red, int32_t green, int32_t blue) {
    const int32_t f = FirstSelected(state_);
    if (f < 0) return;
    // With several entries sliders_ stays at its starting 128 during the drag, so moving red to
    // 150 and then 192 scales from 128 both times and not from 150.
    if (f == LastSelected(state_)) SetEntry(palette(), state_, red, green, blue);
    else ScaleEntries(palette(), state_, sliders_, {red, green, blue});
    // The start of a multi-entry drag stays what the sliders showed then.
    if (f == LastSelected(state_)) sliders_ = {red, green, blue};
    changed();
}

void CustomPalettePanel::sliderDragEnded() {
    EndSliderDrag(state_);
    // Puts the sliders back to 128 for several entries, the base of the next drag.
    releaseStep();
}

bool CustomPalettePanel::importFile(const std::filesystem::path& path) {
    // An import is undone like any other change.
    state_.undoPalette = palette();
    if (path.empty() || !ReadPaletteFile(path, palette())) {
        session_.host().beep();
        session_.host().showMessage(path.string() + " is not a palette file; the colours stay as they were.",
                                    kBadPaletteCaption);
        return false;
    }
    // The selected entry may have a new colour now, so the sliders are read again.
    releaseStep();
    changed();
    return true;
}

bool CustomPalettePanel::exportFile(const std::filesystem::path& path) {
    return WritePaletteFile(path, entries()) != 0;
}

} // namespace lumio::config
