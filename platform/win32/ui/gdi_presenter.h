#pragma once
// The Presenter of a saver window: the frame goes to the window's own device
// context through the current colour table.
#include <windows.h>

#include "platform/presenter.h"
#include "platform/win32/ui/dib_presenter.h"

namespace lumio::win32 {

class GdiPresenter final : public Presenter {
public:
    explicit GdiPresenter(HWND window) : window_(window) {}
    bool present(const gfx::Surface& frame, const gfx::ColourTable& colours) override;

private:
    HWND window_;
    DibPresenter dib_;
};

} // namespace lumio::win32
