#include "platform/win32/ui/gdi_presenter.h"

#include "gfx/present.h"

namespace lumio::win32 {

namespace {
// The display's vertical refresh; 0 and 1 stand for the hardware's default.
double refreshIntervalOf(HWND window) {
    HDC dc = GetDC(window);
    const int hz = dc ? GetDeviceCaps(dc, VREFRESH) : 0;
    if (dc) ReleaseDC(window, dc);
    return 1000.0 / (hz > 1 ? hz : 60);
}
} // namespace

GdiPresenter::GdiPresenter(HWND window) : window_(window), refreshMs_(refreshIntervalOf(window)) {
    RECT client{};
    if (GetClientRect(window, &client) && client.right > 0 && client.bottom > 0)
        calibration_ = std::async(std::launch::async, [w = int(client.right), h = int(client.bottom)] {
            gfx::presentCalibration(w, h);
        });
}

bool GdiPresenter::present(const gfx::Surface& frame, const gfx::ColourTable& colours, PresentChanges) {
    if (frame.empty() || !IsWindow(window_)) return false;
    // The class has its own DC (CS_OWNDC): getting it is cheap and it keeps
    // its state; callers hold the frame lock, so one thread draws at a time.
    HDC dc = GetDC(window_);
    if (!dc) return false;
    const std::span<const uint8_t> bits(frame.data(),
                                        static_cast<std::size_t>(frame.stride()) * static_cast<std::size_t>(frame.height()));
    const bool shown = dib_.present(dc, 0, 0, frame.width(), frame.height(), bits, frame.stride(), colours);
    ReleaseDC(window_, dc);
    return shown;
}

} // namespace lumio::win32
