// The "Video Mode" page (DLGVIDEO) over config::VideoModePage.
#include "apps/lumio-scr/pages/page_views.h"
#include "config/video_mode_page.h"
#include "resources/resource_ids.h"

namespace lumio::scr {

namespace {

// Shows the display devices and their modes and passes the user's choices to the model by list
// position. After an action the affected texts are read from the model again; a new device or an
// automatic choice refills the whole mode list through showModes.
class VideoModeView {
public:
    VideoModeView(Sheet& sheet, HWND page)
        : sheet_(sheet), page_(page), model_(*sheet.session, *sheet.videoModes) {}
    ~VideoModeView() {
        // WM_SETFONT does not hand the font over to the list, so the view must delete it. That is
        // also why copying is barred: two views would delete the same font.
        if (fixedFont_) DeleteObject(fixedFont_);
    }
    VideoModeView(const VideoModeView&) = delete;
    VideoModeView& operator=(const VideoModeView&) = delete;

    void init() {
        // Done before the list gets its texts, so they are drawn in this font from the start.
        useFixedFont();
        // Asked for the desktop, not the sheet: Wine leaves a window DirectDraw
        // was set up on with a surface of its own over the window's painting.
        model_.init(0);
        if (!model_.available()) {
            // Without available video modes the lists stay empty, their controls are disabled and
            // the notice gives the model's explanation.
            for (int id : {IDC_SET_MODE, IDC_CLEAR_MODE, IDC_TEST_MODE, IDC_DEVICE_LIST, IDC_MODE_LIST})
                EnableWindow(GetDlgItem(page_, id), FALSE);
            setText(page_, IDC_VIDEO_NOTICE, model_.notice());
            return;
        }
        HWND devices = GetDlgItem(page_, IDC_DEVICE_LIST);
        // A row's position is later given to chooseDevice as the device index, so the box must
        // keep this order and not sort.
        for (const DisplayDevice& d : model_.devices())
            SendMessageA(devices, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d.description.c_str()));
        SendMessageA(devices, CB_SETCURSEL, model_.device(), 0);
        showModes();
    }

    INT_PTR handle(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_COMMAND:
            command(LOWORD(wp), HIWORD(wp));
            return TRUE;
        case WM_DISPLAYCHANGE:
            // Windows passes the colour depth in wp and the size in lp, width in the low word:
            // 0x03000400 is 1024 by 768.
            model_.desktopChanged(static_cast<uint32_t>(wp), LOWORD(lp), HIWORD(lp));
            setText(page_, IDC_DESKTOP_MODE, model_.desktopModeText());
            return TRUE;
        case kSheetActivated:
            model_.activated();
            if (model_.available()) setText(page_, IDC_RUN_MODE, model_.runModeText());
            return TRUE;
        default:
            return FALSE;
        }
    }

private:
    void command(int id, int code) {
        switch (id) {
        case IDC_DEVICE_LIST:
            if (code == CBN_SELCHANGE) {
                const LRESULT at = SendDlgItemMessageA(page_, IDC_DEVICE_LIST, CB_GETCURSEL, 0, 0);
                // CB_GETCURSEL answers -1 when nothing is selected; the model then keeps its
                // device.
                if (at >= 0) model_.chooseDevice(static_cast<std::size_t>(at));
                showModes();
            }
            break;
        case IDC_MODE_LIST:
            if (code == LBN_SELCHANGE) {
                const LRESULT at = SendDlgItemMessageA(page_, IDC_MODE_LIST, LB_GETCURSEL, 0, 0);
                if (at >= 0) model_.chooseMode(static_cast<std::size_t>(at));
            }
            break;
        case IDC_SET_MODE:
            model_.set();
            // The text comes from the model after the call, so it shows the mode now stored and
            // not merely the one clicked.
            setText(page_, IDC_RUN_MODE, model_.runModeText());
            break;
        case IDC_CLEAR_MODE:
            model_.clear();
            setText(page_, IDC_RUN_MODE, model_.runModeText());
            break;
        case IDC_TEST_MODE:
            model_.test();
            break;
        case IDC_AUTO_CONFIGURE:
            model_.autoConfigure();
            showModes();
            break;
        case IDC_HELP_BUTTON:
            model_.help();
            break;
        default:
            break;
        }
    }

    void showModes() {
        HWND list = GetDlgItem(page_, IDC_MODE_LIST);
        // Redrawing is off while the list is emptied and filled, otherwise each added row could
        // repaint it.
        SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        for (const std::string& text : model_.modeTexts())
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        const auto at = model_.selectedMode();
        // A position of -1 removes the selection when the model has no selected mode.
        SendMessageA(list, LB_SETCURSEL, at ? static_cast<WPARAM>(*at) : static_cast<WPARAM>(-1), 0);
        setText(page_, IDC_DESKTOP_MODE, model_.desktopModeText());
        setText(page_, IDC_RUN_MODE, model_.runModeText());
    }

    // The list's texts line their colour counts up with blanks: it needs a
    // font whose blanks are as wide as digits.
    void useFixedFont() {
        LOGFONTA lf{};
        // lf stays zeroed when the page has no font of its own, which the height below relies on.
        if (HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageA(page_, WM_GETFONT, 0, 0)))
            GetObjectA(dialogFont, sizeof lf, &lf);
        LOGFONTA fixed{};
        // Takes the dialog font's height so the rows match the other texts, or -11 without one; a
        // negative height measures the characters without their internal leading.
        fixed.lfHeight = lf.lfHeight ? lf.lfHeight : -11;
        fixed.lfCharSet = DEFAULT_CHARSET;
        fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        lstrcpynA(fixed.lfFaceName, "Courier New", LF_FACESIZE);
        fixedFont_ = CreateFontIndirectA(&fixed);
        // FALSE asks for no repaint, as the list is still empty.
        SendDlgItemMessageA(page_, IDC_MODE_LIST, WM_SETFONT, reinterpret_cast<WPARAM>(fixedFont_), FALSE);
    }

    Sheet& sheet_;
    HWND page_;
    config::VideoModePage model_;
    HFONT fixedFont_ = nullptr;
};

} // namespace

INT_PTR CALLBACK videoModeProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
    return pageProc<VideoModeView>(page, msg, wp, lp);
}

} // namespace lumio::scr
