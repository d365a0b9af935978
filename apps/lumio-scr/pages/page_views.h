#pragma once
// What the pages of the configuration sheet share: the sheet's context, the
// dialog procedure that owns each page's view, and small helpers for the
// controls. Each page's view (one source per page) turns window messages into
// calls of its model in config/ and shows the model's state.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <string_view>

#include "apps/lumio-scr/pages/sheet_host.h"
#include "config/display_list.h"
#include "config/option_sliders.h"
#include "config/session.h"
#include "platform/video_modes.h"

namespace lumio::scr {

struct Sheet {
    HINSTANCE instance = nullptr;
    SheetHost host;
    config::ConfigSession* session = nullptr;
    VideoModeSystem* videoModes = nullptr;
    HWND window = nullptr; // the property sheet, once made
};

// Sent to a page when the sheet's window becomes active again (pages, being
// child windows, get no WM_ACTIVATE of their own).
inline constexpr UINT kSheetActivated = WM_APP + 1;
// The preview-update timer every page has.
inline constexpr UINT_PTR kPreviewUpdateTimer = 666;

// The pages' dialog procedures, in the sheet's order.
INT_PTR CALLBACK chooseDisplayProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK editDisplaysProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK auxiliaryProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK soundProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK videoModeProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);

// The dialog procedure of a page whose view is View: made at WM_INITDIALOG
// from the sheet in the page's lParam, gone with the window. A failure inside
// a view is stopped here, so it never unwinds through the system's code.
template <class View>
INT_PTR pageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
    try {
        if (msg == WM_INITDIALOG) {
            Sheet& sheet = *reinterpret_cast<Sheet*>(reinterpret_cast<const PROPSHEETPAGEA*>(lp)->lParam);
            auto* view = new View(sheet, page);
            SetWindowLongPtrA(page, DWLP_USER, reinterpret_cast<LONG_PTR>(view));
            view->init();
            return TRUE;
        }
        auto* view = reinterpret_cast<View*>(GetWindowLongPtrA(page, DWLP_USER));
        if (!view) return FALSE;
        if (msg == WM_DESTROY) {
            SetWindowLongPtrA(page, DWLP_USER, 0);
            delete view;
            return FALSE;
        }
        return view->handle(msg, wp, lp);
    } catch (...) {
        MessageBeep(0);
        return FALSE;
    }
}

// The answer of a WM_NOTIFY or other dialog message that carries a result.
inline INT_PTR answer(HWND page, LONG_PTR result) {
    SetWindowLongPtrA(page, DWLP_MSGRESULT, result);
    return TRUE;
}

inline UINT notifyCode(LPARAM lp) { return reinterpret_cast<const NMHDR*>(lp)->code; }

inline void setText(HWND page, int id, std::string_view text) {
    const std::string t(text);
    SetDlgItemTextA(page, id, t.c_str());
}

inline bool checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
inline void check(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

// A slider over an option: its range, ticks and position (and the number beside it).
void setUpSlider(HWND page, int slider, int number, const config::OptionSlider& s, int32_t value);
int32_t sliderPosition(HWND page, int slider);

// Shows the list of displays in a drop-down list when it changed since it
// was last shown there (`shown` keeps the revision), with the model's selection.
void showDisplayList(HWND combo, const config::DisplayList& list, uint32_t& shown);
// The name chosen in such a drop-down list; empty when none.
std::string chosenDisplay(HWND combo, const config::DisplayList& list);

} // namespace lumio::scr
