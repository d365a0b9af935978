// Making the Edit Displays page's panels, and the three overview panels
// (the display, its palette, its modules): text, the display menu, the test
// and their help.
#include <functional>

#include "apps/lumio-scr/pages/panel_views.h"
#include "resources/resource_ids.h"

namespace lumio::scr {

namespace {

// Carries the view's maker through the dialog's creation parameter. It lives on the stack of
// openPanel, which suffices because WM_INITDIALOG is handled before CreateDialogParamA returns.
struct PanelStart {
    std::function<std::unique_ptr<PanelView>(HWND)> make;
};

// One dialog procedure for all kinds of panel: the view's pointer lies in the window's user data.
// Messages that come before WM_INITDIALOG find null there and are left to Windows.
INT_PTR CALLBACK panelProc(HWND panel, UINT msg, WPARAM wp, LPARAM lp) {
    try {
        if (msg == WM_INITDIALOG) {
            auto* start = reinterpret_cast<PanelStart*>(lp);
            PanelView* view = start->make(panel).release();
            // Stored before init, so that notifications raised while init fills the controls reach
            // the view, and so that WM_DESTROY can still delete it if init throws.
            SetWindowLongPtrA(panel, DWLP_USER, reinterpret_cast<LONG_PTR>(view));
            view->init();
            return TRUE;
        }
        auto* view = reinterpret_cast<PanelView*>(GetWindowLongPtrA(panel, DWLP_USER));
        if (!view) return FALSE;
        if (msg == WM_DESTROY) {
            // Cleared before the delete, so a message arriving during or after it finds no view.
            SetWindowLongPtrA(panel, DWLP_USER, 0);
            delete view;
            return FALSE;
        }
        if (msg == WM_CLOSE) {
            // A modeless dialog is ended with DestroyWindow, not EndDialog. WM_DESTROY runs inside
            // this call and deletes the view, so nothing may use it afterwards.
            DestroyWindow(panel);
            return TRUE;
        }
        return view->handle(msg, wp, lp);
    } catch (...) {
        MessageBeep(0);
        return FALSE;
    }
}

class OverviewPanel final : public PanelView {
public:
    OverviewPanel(PanelHost& host, HWND panel, int helpCode) : host_(host), panel_(panel), help_(helpCode) {}
    INT_PTR handle(UINT msg, WPARAM wp, LPARAM) override {
        if (msg == WM_CONTEXTMENU) {
            host_.showDisplayMenu();
            return TRUE;
        }
        if (msg != WM_COMMAND) return FALSE;
        switch (LOWORD(wp)) {
        case IDC_PANEL_MENU: host_.showDisplayMenu(); return TRUE;
        case IDC_TEST_SETTINGS: host_.model().testAll(); return TRUE;
        case IDC_HELP_BUTTON: host_.model().session().openHelpTopic(help_); return TRUE;
        default: return FALSE;
        }
    }

private:
    PanelHost& host_;
    HWND panel_;
    int help_;
};

// The final return answers for a value outside the enumeration.
const char* templateOf(config::PanelKind kind) {
    switch (kind) {
    case config::PanelKind::RootInfo: return "DLGROOTINFO";
    case config::PanelKind::PaletteInfo: return "DLGPALETTEINFO";
    case config::PanelKind::ModuleInfo: return "DLGMODULEINFO";
    case config::PanelKind::StandardPalette: return "DLGPALETTE";
    case config::PanelKind::CustomPalette: return "DLGCUSTOMPALETTE";
    case config::PanelKind::Module: return "DLGMODULE";
    case config::PanelKind::Bitmap: return "DLGBITMAP";
    case config::PanelKind::Sequencer: return "DLGSEQUENCER";
    }
    return "DLGROOTINFO";
}

} // namespace

std::unique_ptr<PanelView> makeOverviewPanel(PanelHost& host, HWND panel, int helpCode) {
    return std::make_unique<OverviewPanel>(host, panel, helpCode);
}

HWND openPanel(PanelHost& host, config::PanelKind kind, ModuleContext* module) {
    using config::PanelKind;
    // Captures by reference, as it runs within this function's call to create the dialog. It
    // dereferences module for both module kinds, so the null check below has to come before that
    // call.
    PanelStart start{[&](HWND panel) -> std::unique_ptr<PanelView> {
        switch (kind) {
        case PanelKind::StandardPalette: return makeStandardPalettePanel(host, panel);
        case PanelKind::CustomPalette: return makeCustomPalettePanel(host, panel);
        case PanelKind::Sequencer: return makeSequencerPanel(host, panel);
        case PanelKind::Module:
        case PanelKind::Bitmap: return makeModulePanel(host, panel, *module);
        default: return makeOverviewPanel(host, panel, config::overviewHelpCode(kind));
        }
    }};
    if ((kind == PanelKind::Module || kind == PanelKind::Bitmap) && !module) return nullptr;
    HWND page = host.pageWindow();
    HWND panel = CreateDialogParamA(host.sheet().instance, templateOf(kind), page, panelProc,
                                    reinterpret_cast<LPARAM>(&start));
    if (!panel) return nullptr;
    RECT frame{};
    GetWindowRect(GetDlgItem(page, IDC_PANEL_FRAME), &frame);
    // A child is placed in its parent's client coordinates. With the frame at screen (300, 200)
    // and the page's client origin at (100, 150), the frame maps to (200, 50) and the panel goes
    // to (201, 51).
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&frame), 2);
    // The panel is put above its siblings, the frame among them; the zero sizes are ignored under
    // SWP_NOSIZE.
    SetWindowPos(panel, HWND_TOP, frame.left + 1, frame.top + 1, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    return panel;
}

} // namespace lumio::scr
