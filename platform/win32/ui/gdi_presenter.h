#pragma once
// The Presenter of a saver window: the frame goes to the window's own device
// context through the current colour table, paced to the display's refresh.
#include <windows.h>

#include <future>

#include "platform/presenter.h"
#include "platform/win32/ui/dib_presenter.h"

namespace lumio::win32 {

class GdiPresenter final : public Presenter {
public:
    explicit GdiPresenter(HWND window);
    bool present(const gfx::Surface& frame, const gfx::ColourTable& colours, PresentChanges changes) override;
    double refreshIntervalMs() const override { return refreshMs_; }

private:
    HWND window_;
    DibPresenter dib_;
    double refreshMs_;
    // The presentation kernel's calibration for the window's size, measured
    // while the run starts (the first present waits for it).
    std::future<void> calibration_;
};

} // namespace lumio::win32
