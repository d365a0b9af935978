/*
 * Runs the configuration dialog from start to end: it opens the shared memory block, begins a
 * session over it, builds five pages that carry the same Sheet, and stays in PropertySheetA until
 * the user is done. The session is then ended with whether the changes were accepted. A callback
 * stores the sheet's window and subclasses it, so that activation and display changes reach the
 * pages. The slider and display list helpers at the end serve the pages' views.
 */
#include "apps/lumio-scr/pages/sheet.h"

#include <array>
#include <string>

#include "apps/lumio-scr/pages/page_views.h"
#include "platform/shared_memory.h"
#include "resources/resource_ids.h"

namespace lumio::scr {

namespace {

// The sheet of this process (the sheet's callback carries no context).
Sheet* g_sheet = nullptr;

// The sheet's own window: its activation and the desktop's mode changes go
// on to the pages.
LRESULT CALLBACK sheetSubclass(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
    if (msg == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE) {
        // Posted, not sent, so the page acts after the activation has been dealt with.
        if (HWND page = PropSheet_GetCurrentPageHwnd(hwnd)) PostMessageA(page, kSheetActivated, 0, 0);
    } else if (msg == WM_DISPLAYCHANGE) {
        for (int i = 0;; ++i) {
            HWND page = PropSheet_IndexToHwnd(hwnd, i);
            if (!page) break;
            SendMessageA(page, WM_DISPLAYCHANGE, wp, lp);
        }
    } else if (msg == WM_NCDESTROY) {
        // The procedure and id must be those given to SetWindowSubclass; this is the last message
        // the window gets.
        RemoveWindowSubclass(hwnd, sheetSubclass, 0);
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

// PropertySheetA does not return while the sheet is open, so this is where its window becomes
// known, both to the pages and as the host's owner.
int CALLBACK sheetCallback(HWND hwnd, UINT msg, LPARAM) {
    if (msg == PSCB_INITIALIZED && g_sheet) {
        g_sheet->window = hwnd;
        g_sheet->host.setOwner(hwnd);
        SetWindowSubclass(hwnd, sheetSubclass, 0, 0);
    }
    return 0;
}

// The page stores the address of the sheet, which pageProc reads at WM_INITDIALOG, so the Sheet
// must outlive the dialog. Title and icon count only because their flags are set.
PROPSHEETPAGEA page(Sheet& sheet, const char* templateName, const char* title, int icon, DLGPROC proc) {
    PROPSHEETPAGEA p{};
    p.dwSize = sizeof p;
    p.dwFlags = PSP_USETITLE | PSP_USEICONID;
    p.hInstance = sheet.instance;
    p.pszTemplate = templateName;
    p.pszIcon = MAKEINTRESOURCEA(icon);
    p.pszTitle = title;
    p.pfnDlgProc = proc;
    p.lParam = reinterpret_cast<LPARAM>(&sheet);
    return p;
}

void tellNoBlock(SharedBlockRefusal why) {
    const std::string text =
        std::string("The settings cannot be opened: ") +
        (why == SharedBlockRefusal::Incompatible
             ? "the shared memory \"" + std::string(kSharedBlockName) + "\" belongs to a program of another version."
             : "the shared memory \"" + std::string(kSharedBlockName) + "\" cannot be made.");
    // No window exists yet, so the message has no owner.
    MessageBoxA(nullptr, text.c_str(), std::string(config::kProductName).c_str(), MB_OK | MB_ICONERROR);
}

} // namespace

// The locals depend on each other in order: the session uses the sheet's host and the mapped
// block, so it is declared after both and destroyed before them.
void runConfigurationSheet(HINSTANCE instance) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    SharedBlockRefusal why = SharedBlockRefusal::None;
    SharedBlockPtr mapping = openSharedBlock(&why);
    if (!mapping) {
        tellNoBlock(why);
        return;
    }
    Sheet sheet;
    sheet.instance = instance;
    sheet.videoModes = &systemVideoModes();
    config::ConfigSession session(sheet.host, sharedBlockView(*mapping));
    // A session that does not begin is not ended either.
    if (!session.begin()) return;
    sheet.session = &session;

    std::array<PROPSHEETPAGEA, 5> pages = {
        page(sheet, "DLGMAIN", "Choose Display", IDI_CHOOSE_DISPLAY, chooseDisplayProc),
        page(sheet, "DLGSETTINGS", "Edit Displays", IDI_EDIT_DISPLAYS, editDisplaysProc),
        page(sheet, "DLGAUXILIARY", "Auxiliary Settings", IDI_AUXILIARY, auxiliaryProc),
        page(sheet, "DLGSOUND", "Sound", IDI_SOUND, soundProc),
        page(sheet, "DLGVIDEO", "Video Mode", IDI_VIDEO_MODE, videoModeProc),
    };
    // The header keeps just a pointer, so the text needs a name that lasts through PropertySheetA.
    const std::string caption = session.caption();
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_USEICONID | PSH_NOAPPLYNOW | PSH_USECALLBACK;
    header.hInstance = instance;
    header.pszIcon = MAKEINTRESOURCEA(IDI_SHEET);
    header.pszCaption = caption.c_str();
    header.nPages = static_cast<UINT>(pages.size());
    header.nStartPage = 0;
    header.ppsp = pages.data();
    header.pfnCallback = sheetCallback;
    // Set just around the modal call, as it points to a local of this function.
    g_sheet = &sheet;
    const INT_PTR result = PropertySheetA(&header);
    g_sheet = nullptr;
    // PropertySheetA answers above zero when changes were saved, 0 when they were not and -1 on
    // failure; the last two both end the session as not accepted.
    session.end(result > 0);
    // Whatever the previews and tests left on the screen is painted afresh.
    RedrawWindow(nullptr, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// The range goes in before the position, because a trackbar holds its position within its range:
// under the default 0 to 100, a value of 150 would become 100. Just the last step redraws. A
// number of 0 means no text beside the slider.
void setUpSlider(HWND page, int slider, int number, const config::OptionSlider& s, int32_t value) {
    HWND bar = GetDlgItem(page, slider);
    SendMessageA(bar, TBM_SETRANGEMIN, FALSE, s.low);
    SendMessageA(bar, TBM_SETRANGEMAX, FALSE, s.high);
    SendMessageA(bar, TBM_SETTICFREQ, static_cast<WPARAM>(s.tickFrequency()), 0);
    SendMessageA(bar, TBM_SETPOS, TRUE, value);
    if (number) setText(page, number, s.numberText(value));
}

int32_t sliderPosition(HWND page, int slider) {
    return static_cast<int32_t>(SendDlgItemMessageA(page, slider, TBM_GETPOS, 0, 0));
}

void showDisplayList(HWND combo, const config::DisplayList& list, uint32_t& shown) {
    // The count is compared as well, so a newly made, empty list is filled even when the revision
    // was already noted: 0 entries against 12 names refills it.
    if (shown != list.revision() || SendMessageA(combo, CB_GETCOUNT, 0, 0) != static_cast<LRESULT>(list.names().size())) {
        SendMessageA(combo, WM_SETREDRAW, FALSE, 0);
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        for (const std::string& name : list.names())
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        SendMessageA(combo, WM_SETREDRAW, TRUE, 0);
        shown = list.revision();
    }
    const auto at = list.selectedIndex();
    // Set on every call, since the selection can change while the names do not; -1 clears it.
    SendMessageA(combo, CB_SETCURSEL, at ? static_cast<WPARAM>(*at) : static_cast<WPARAM>(-1), 0);
}

std::string chosenDisplay(HWND combo, const config::DisplayList& list) {
    const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // Covers no selection, which is negative, and an index past the end when the names have become
    // fewer since the list was filled.
    if (at < 0 || static_cast<std::size_t>(at) >= list.names().size()) return {};
    return list.names()[static_cast<std::size_t>(at)];
}

} // namespace lumio::scr
