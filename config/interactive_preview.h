#pragma once
// The interactive preview window: a free-floating, resizable window in which
// a second saver runs as a preview, reloading "Preview" whenever a page
// changes something. This is what the window does and decides; the window
// itself is the platform's (PreviewWindowView).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "config/config_host.h"

namespace lumio::config {

class ConfigSession;

struct ScreenRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool operator==(const ScreenRect&) const = default;
};

// The window's placement as "PreviewPos" keeps it: a 44-byte WINDOWPLACEMENT.
struct WindowPlacement {
    uint32_t flags = 0;
    uint32_t showCommand = 1; // 1 normal, 3 maximised
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    ScreenRect normal;
    bool operator==(const WindowPlacement&) const = default;
};
inline constexpr std::size_t kPlacementSize = 44;
inline constexpr uint32_t kShowNormal = 1;
inline constexpr uint32_t kShowMaximised = 3;
std::array<uint8_t, kPlacementSize> encodePlacement(const WindowPlacement& p);
// None for data of another size or length field, or a rectangle turned inside out.
std::optional<WindowPlacement> decodePlacement(std::span<const uint8_t> data);
std::optional<WindowPlacement> readPreviewPlacement();
bool writePreviewPlacement(const WindowPlacement& p);
// Whether enough of the window (a 32 x 32 piece of its normal rectangle)
// lies on one of the monitors to be found and dragged back.
bool placementOnScreen(const WindowPlacement& p, std::span<const ScreenRect> monitors);

inline constexpr ScreenRect kPreviewStartRect{0, 0, 300, 300};
inline constexpr int32_t kPreviewFrameBand = 16;
inline constexpr uint32_t kPreviewRestartDelayMs = 200;

// The system's own sizing frame on a palette screen (fewer than 16 bits per
// pixel), the textured frame of our own otherwise.
bool previewUsesSystemFrame(int screenBitsPerPixel);

// Where a point of the window is, for the window system's hit test.
enum class FrameHit { Default, Caption, Left, Right, Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight, Nowhere };
// x, y from the window's top-left corner; `defaultIsClient` when the system's
// answer was the client area. The whole picture drags the window; the own
// frame's 16-pixel band resizes it, its corners on both edges.
FrameHit previewFrameHit(bool ownFrame, bool defaultIsClient, int x, int y, int width, int height);

// The context menu, in its order.
enum class PreviewMenuItem { Maximize, Restore, Separator, AlwaysOnTop, FrameRate, Close };
inline constexpr std::array<PreviewMenuItem, 7> kPreviewMenu = {
    PreviewMenuItem::Maximize,   PreviewMenuItem::Restore,   PreviewMenuItem::Separator, PreviewMenuItem::AlwaysOnTop,
    PreviewMenuItem::FrameRate, PreviewMenuItem::Separator, PreviewMenuItem::Close};
const char* previewMenuText(PreviewMenuItem item);

// The window as the platform makes it.
class PreviewWindowView {
public:
    virtual ~PreviewWindowView() = default;
    // Makes the window ("Preview Window", 0,0 300x300, not yet shown); false
    // when it cannot be made. Its size message comes to sized() as it is made.
    virtual bool create() = 0;
    virtual void destroy() = 0;
    virtual PreviewPlace place() = 0;
    virtual WindowPlacement placement() = 0;
    virtual void applyPlacement(const WindowPlacement& p) = 0;
    virtual void show(uint32_t showCommand) = 0;
    virtual void setTopMost(bool on) = 0;
    virtual std::vector<ScreenRect> monitors() = 0;
    // The saver child (class "WindowsScreenSaverClass"): asked to close,
    // kept from input (so clicks and drags reach the window), sent a key.
    virtual void closeSaverChild() = 0;
    virtual void disableSaverChild() = 0;
    virtual void sendKeyToSaver(bool down, uint32_t key, uint64_t keyData) = 0;
    virtual void update() = 0;
    // A window of its own has a placement to keep in "PreviewPos"; a view
    // docked inside another window has none.
    virtual bool keepsPlacement() const { return true; }
};

inline constexpr uint32_t kEscapeKey = 0x1B;

class InteractivePreview {
public:
    explicit InteractivePreview(ConfigSession& session) : session_(session) {}
    // The platform's window and the window's restart timer (667).
    void attach(PreviewWindowView* view, ViewTimer* restartTimer);

    bool isOpen() const { return open_; }
    // "Preview" written and the savers asked to load it; then the window is
    // made and placed where it was left ("PreviewPos", when that is still on
    // a screen), else shown normally at its start rectangle. A docked view
    // is only shown.
    bool open();
    // Its placement kept as "PreviewPos" (a window of its own), its saver
    // asked to close, the window gone. Nothing when it is not open.
    void close();
    void toggle() { open_ ? close() : (void)open(); }

    // Window events.
    void sized();          // the saver child goes; a new one 200 ms later
    void restartTimerFired();
    void key(bool down, uint32_t key, uint64_t keyData);
    void menu(PreviewMenuItem item);
    bool maximised() const { return maximised_; }
    bool onTop() const { return onTop_; }
    // The window went away by itself (its process's end, the system).
    void destroyed() { open_ = false; }

private:
    ConfigSession& session_;
    PreviewWindowView* view_ = nullptr;
    ViewTimer* restartTimer_ = nullptr;
    std::unique_ptr<SaverProcess> saver_;
    bool open_ = false;
    bool maximised_ = false;
    bool onTop_ = false;
};

} // namespace lumio::config
