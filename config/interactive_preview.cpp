/*
 * Drives a resizable window in which a preview saver runs, and keeps the place it was left as a
 * registry value. Free functions convert and check that placement, answer hit tests and name menu
 * items; InteractivePreview holds the open, maximised and on-top state and acts through the
 * attached view. Opening publishes the edited display before the window exists, while the saver
 * itself starts later, when the restart timer set by a size event fires. attach() must give a view
 * before open() can succeed.
 */
#include "config/interactive_preview.h"

#include <algorithm>

#include "base/bytes.h"
#include "config/session.h"
#include "store/settings.h"

namespace lumio::config {

namespace {

constexpr std::string_view kPlacementValue = "PreviewPos";
// How much of the window must lie on a monitor for it to be found again.
constexpr int32_t kVisiblePiece = 32;

// Coordinates can be negative, for monitors left of or above the primary one, so the unsigned word
// is read back as signed.
int32_t getSigned(std::span<const uint8_t> b, std::size_t at) { return static_cast<int32_t>(get32(b, at)); }

} // namespace

// Eleven 32-bit words make up the 44 bytes. Their order must match the offsets in
// decodePlacement(), and the leading length word is what that function checks.
std::array<uint8_t, kPlacementSize> encodePlacement(const WindowPlacement& p) {
    std::array<uint8_t, kPlacementSize> b{};
    const int32_t fields[] = {static_cast<int32_t>(kPlacementSize),
                              static_cast<int32_t>(p.flags),
                              static_cast<int32_t>(p.showCommand),
                              p.minX, p.minY, p.maxX, p.maxY,
                              p.normal.left, p.normal.top, p.normal.right, p.normal.bottom};
    // Word i goes to byte 4 * i: normal.left has index 7 and lands at 28, where decodePlacement()
    // reads it.
    for (std::size_t i = 0; i < std::size(fields); ++i) put32(b, 4 * i, static_cast<uint32_t>(fields[i]));
    return b;
}

std::optional<WindowPlacement> decodePlacement(std::span<const uint8_t> data) {
    // The size is tested first, so the length word and the fixed offsets below are read only from
    // data that holds them.
    if (data.size() != kPlacementSize || get32(data, 0) != kPlacementSize) return std::nullopt;
    WindowPlacement p;
    p.flags = get32(data, 4);
    p.showCommand = get32(data, 8);
    p.minX = getSigned(data, 12);
    p.minY = getSigned(data, 16);
    p.maxX = getSigned(data, 20);
    p.maxY = getSigned(data, 24);
    p.normal = {getSigned(data, 28), getSigned(data, 32), getSigned(data, 36), getSigned(data, 40)};
    // Turned inside out, or larger than any screen could make it (in 64
    // bits: stored edges may lie further apart than 32 bits hold).
    constexpr int64_t kLargest = 1 << 16;
    // Edges at -2000000000 and 2000000000 give a width of 4000000000, which is refused. Once past
    // this check, the 32-bit width() and height() cannot overflow for this rectangle.
    const int64_t width = int64_t{p.normal.right} - p.normal.left, height = int64_t{p.normal.bottom} - p.normal.top;
    if (width <= 0 || height <= 0 || width > kLargest || height > kLargest) return std::nullopt;
    return p;
}

std::optional<WindowPlacement> readPreviewPlacement() {
    RegValue v;
    if (settingsStore().getValue(RegRoot::CurrentUser, saverKeyPath(), kPlacementValue, v) != kRegOk)
        return std::nullopt;
    return decodePlacement(v.data);
}

bool writePreviewPlacement(const WindowPlacement& p) {
    const auto bytes = encodePlacement(p);
    return CreateSaverKey() && SetSaverValue(kPlacementValue, kRegBinary, bytes);
}

// Each monitor is judged alone and overlaps are not added up; without monitors the answer is
// false.
bool placementOnScreen(const WindowPlacement& p, std::span<const ScreenRect> monitors) {
    // A window smaller than the piece must show its full extent: one 20 wide needs 20, not 32.
    const int64_t needed = std::min(kVisiblePiece, p.normal.width());
    const int64_t neededHigh = std::min(kVisiblePiece, p.normal.height());
    for (const ScreenRect& m : monitors) {
        // The overlap is negative when the two lie apart. A window from 1900 to 2200 on a monitor
        // from 0 to 1920 overlaps by 20, too little to count.
        const int64_t w = int64_t{std::min(m.right, p.normal.right)} - std::max(m.left, p.normal.left);
        const int64_t h = int64_t{std::min(m.bottom, p.normal.bottom)} - std::max(m.top, p.normal.top);
        if (w >= needed && h >= neededHigh) return true;
    }
    return false;
}

bool previewUsesSystemFrame(int screenBitsPerPixel) { return screenBitsPerPixel < 16; }

FrameHit previewFrameHit(bool ownFrame, bool defaultIsClient, int x, int y, int width, int height) {
    if (defaultIsClient) return FrameHit::Caption;
    if (!ownFrame) return FrameHit::Default;
    const bool left = x < kPreviewFrameBand, right = x >= width - kPreviewFrameBand;
    const bool top = y < kPreviewFrameBand, bottom = y >= height - kPreviewFrameBand;
    // In a window too small for separate bands, left wins over right in a corner but right wins
    // along the sides. At width 20, x = 10 is in both bands: TopLeft in the top band, Right
    // between top and bottom.
    if (top) return left ? FrameHit::TopLeft : right ? FrameHit::TopRight : FrameHit::Top;
    if (bottom) return left ? FrameHit::BottomLeft : right ? FrameHit::BottomRight : FrameHit::Bottom;
    if (right) return FrameHit::Right;
    if (left) return FrameHit::Left;
    return FrameHit::Nowhere;
}

const char* previewMenuText(PreviewMenuItem item) {
    switch (item) {
    case PreviewMenuItem::Maximize: return "Maximize";
    case PreviewMenuItem::Restore: return "Restore";
    case PreviewMenuItem::AlwaysOnTop: return "Always on Top";
    case PreviewMenuItem::FrameRate: return "Frame Rate";
    case PreviewMenuItem::Close: return "Close";
    case PreviewMenuItem::Separator: break;
    }
    return "";
}

void InteractivePreview::attach(PreviewWindowView* view, ViewTimer* restartTimer) {
    // Runs before view_ is replaced, because close() does nothing without a view and needs the old
    // one to save and destroy its window.
    if (!view) close();
    view_ = view;
    restartTimer_ = restartTimer;
}

bool InteractivePreview::open() {
    if (open_) return true;
    if (!view_) return false;
    // The saver inside loads "Preview" as it starts, so it is there first.
    session_.previewUpdates().publish();
    // The size message sent during creation reaches sized(), which starts the restart timer; that
    // is how the first saver gets going. If creation fails, open_ stays false and the timer starts
    // nothing.
    if (!view_->create()) return false;
    open_ = true;
    onTop_ = false;
    const std::optional<WindowPlacement> kept =
        view_->keepsPlacement() ? readPreviewPlacement() : std::optional<WindowPlacement>();
    if (kept && placementOnScreen(*kept, view_->monitors())) {
        WindowPlacement p = *kept;
        maximised_ = p.showCommand == kShowMaximised;
        // A window kept minimised would open out of sight.
        if (!maximised_) p.showCommand = kShowNormal;
        view_->applyPlacement(p);
    } else {
        maximised_ = false;
        view_->show(kShowNormal);
    }
    view_->update();
    return true;
}

void InteractivePreview::close() {
    if (!open_ || !view_) return;
    // Cleared first, so a nested close() or a late restart timer finds the window closed and
    // returns.
    open_ = false;
    if (restartTimer_) restartTimer_->stop();
    // The placement has to be read while the window still exists, so this comes before destroy().
    if (view_->keepsPlacement()) writePreviewPlacement(view_->placement());
    view_->closeSaverChild();
    session_.host().sleep(0);
    view_->destroy();
    saver_.reset();
}

void InteractivePreview::sized() {
    if (!view_) return;
    view_->closeSaverChild();
    if (restartTimer_) restartTimer_->start(kPreviewRestartDelayMs);
}

void InteractivePreview::restartTimerFired() {
    // Stopped at once, so one resize leads to one start and not a repeating one.
    if (restartTimer_) restartTimer_->stop();
    if (!open_ || !view_) return;
    // The place is asked for only now, so the saver starts with the size the window has after the
    // resize.
    saver_ = session_.host().startPreview(view_->place());
    SharedBlock block = session_.block();
    if (block.valid()) block.setReloadPreviewRequest(1);
    view_->disableSaverChild();
}

void InteractivePreview::key(bool down, uint32_t key, uint64_t keyData) {
    if (!view_) return;
    if (key == kEscapeKey) {
        // Escape restores a maximised window and then is no key for the saver;
        // in a normal window it goes on (the frame-rate overlay).
        if (maximised_) {
            // Restoring waits for the release: if the press did it, its auto-repeat would find a
            // normal window and go to the saver.
            if (!down) menu(PreviewMenuItem::Restore);
            return;
        }
        if (!down) return;
    }
    view_->sendKeyToSaver(down, key, keyData);
}

void InteractivePreview::menu(PreviewMenuItem item) {
    if (!view_) return;
    switch (item) {
    case PreviewMenuItem::Maximize:
        view_->show(kShowMaximised);
        maximised_ = true;
        break;
    case PreviewMenuItem::Restore:
        view_->show(kShowNormal);
        maximised_ = false;
        break;
    case PreviewMenuItem::AlwaysOnTop:
        onTop_ = !onTop_;
        view_->setTopMost(onTop_);
        break;
    case PreviewMenuItem::FrameRate:
        // The same Escape press that key() passes on from a normal window, sent directly so that
        // it also reaches the saver in a maximised one.
        view_->sendKeyToSaver(true, kEscapeKey, 0);
        break;
    case PreviewMenuItem::Close:
        close();
        break;
    case PreviewMenuItem::Separator:
        break;
    }
}

} // namespace lumio::config
