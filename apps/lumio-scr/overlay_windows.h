#pragma once
// The on-screen boxes of a saver window on Windows: three hidden child
// windows of class "InfoMessageClass", each with a 100 ms timer that runs
// its box's step (runtime/overlays.h) on the window's thread, and painted as
// a grey 3-D panel on palette screens or with the textured bevel of
// "MESSAGETEXTURE" on others.
#include <windows.h>

#include <array>
#include <atomic>

#include "runtime/overlays.h"

namespace lumio::scr {

class OverlayWindows {
public:
    // The boxes' records for a saver window on a screen of that depth; the
    // windows come with create().
    explicit OverlayWindows(int screenBitsPerPixel);
    ~OverlayWindows();
    OverlayWindows(const OverlayWindows&) = delete;
    OverlayWindows& operator=(const OverlayWindows&) = delete;

    // Registers the class and creates the windows over the saver window's
    // client area; without the class there are no windows, and the updates
    // change only the records.
    void create(HWND saver);
    // The saver window's client area changed.
    void setArea(HWND saver);
    OverlaySet& set() { return set_; }

private:
    OverlaySet set_;
    // Read by the display thread's wake-ups.
    std::array<std::atomic<HWND>, OverlaySet::kBoxCount> windows_{};
};

} // namespace lumio::scr
