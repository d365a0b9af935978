// The "Edit Displays" page (DLGSETTINGS) over config::EditDisplaysPage: the
// second list of displays, "Clear" and the interactive preview window.
#include "apps/lumio-scr/pages/interactive_preview_window.h"
#include "apps/lumio-scr/pages/page_views.h"
#include "config/edit_displays_page.h"
#include "resources/resource_ids.h"

namespace lumio::scr {

namespace {

class EditDisplaysView {
public:
    EditDisplaysView(Sheet& sheet, HWND page)
        : sheet_(sheet), page_(page), updateTimer_(page, kPreviewUpdateTimer), model_(*sheet.session, updateTimer_),
          previewWindow_(sheet.instance, sheet.session->interactivePreview()) {}
    // The page's end closes the interactive preview (keeping its placement).
    ~EditDisplaysView() { model_.destroyed(); }
    EditDisplaysView(const EditDisplaysView&) = delete;
    EditDisplaysView& operator=(const EditDisplaysView&) = delete;

    void init() {
        model_.init();
        // Saving, the display's tree and its panels build on this page.
        EnableWindow(GetDlgItem(page_, IDC_SAVE), FALSE);
        EnableWindow(GetDlgItem(page_, IDC_SAVE_AS), FALSE);
        show();
    }

    INT_PTR handle(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_COMMAND:
            command(LOWORD(wp), HIWORD(wp));
            return TRUE;
        case WM_TIMER:
            if (wp == kPreviewUpdateTimer) sheet_.session->previewUpdates().timerFired();
            return TRUE;
        case kSheetActivated:
            model_.activated();
            show();
            return TRUE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lp);
            if (header->idFrom == IDC_DISPLAY_TREE && header->code == TVN_KEYDOWN &&
                reinterpret_cast<const NMTVKEYDOWN*>(lp)->wVKey == VK_F10) {
                model_.revealInteractiveButton();
                show();
                return TRUE;
            }
            switch (notifyCode(lp)) {
            case PSN_SETACTIVE:
                show();
                return answer(page_, 0);
            case PSN_APPLY:
                return answer(page_, model_.mayApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
            default:
                return FALSE;
            }
        }
        default:
            return FALSE;
        }
    }

private:
    void command(int id, int code) {
        switch (id) {
        case IDC_DISPLAY_LIST:
            if (code == CBN_SELCHANGE) {
                model_.chooseDisplay(chosenDisplay(GetDlgItem(page_, IDC_DISPLAY_LIST), sheet_.session->displays()));
                show();
            }
            break;
        case IDC_CLEAR_FIRST:
            model_.setClearFirst(checked(page_, IDC_CLEAR_FIRST));
            break;
        case IDC_INTERACTIVE:
            model_.toggleInteractivePreview();
            break;
        default:
            break;
        }
    }

    void show() {
        showDisplayList(GetDlgItem(page_, IDC_DISPLAY_LIST), sheet_.session->displays(), shownList_);
        check(page_, IDC_CLEAR_FIRST, model_.clearFirst());
        ShowWindow(GetDlgItem(page_, IDC_INTERACTIVE), model_.interactiveButtonShown() ? SW_SHOW : SW_HIDE);
    }

    Sheet& sheet_;
    HWND page_;
    WindowTimer updateTimer_;
    config::EditDisplaysPage model_;
    InteractivePreviewWindow previewWindow_;
    uint32_t shownList_ = ~0u;
};

} // namespace

INT_PTR CALLBACK editDisplaysProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
    return pageProc<EditDisplaysView>(page, msg, wp, lp);
}

} // namespace lumio::scr
