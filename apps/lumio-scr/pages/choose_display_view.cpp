// The "Choose Display" page (DLGMAIN) over config::ChooseDisplayPage.
#include "apps/lumio-scr/pages/page_views.h"
#include "config/choose_display_page.h"
#include "resources/resource_ids.h"

namespace lumio::scr {

namespace {

// Must differ from kPreviewUpdateTimer: both timers run on the page's window, and WM_TIMER tells
// them apart by id alone.
constexpr UINT_PTR kQuickPreviewTimer = 1;

// Ties the page to model_. An action that can alter the page goes to the model first, and show()
// then sets the controls from the model's state, so no handler updates single controls itself.
class ChooseDisplayView {
public:
    // The timers must stay declared before model_, whose constructor receives them. The preview
    // frame's control must exist by then too, as its place is read here.
    ChooseDisplayView(Sheet& sheet, HWND page)
        : sheet_(sheet), page_(page), quickTimer_(page, kQuickPreviewTimer), updateTimer_(page, kPreviewUpdateTimer),
          model_(*sheet.session, quickTimer_, updateTimer_, placeOf(GetDlgItem(page, IDC_PREVIEW_FRAME))) {}
    // Covers a page destroyed without a notification. After PSN_KILLACTIVE or PSN_QUERYCANCEL this
    // is a further call, so leave() has to bear being repeated. The timers still exist while this
    // body runs.
    ~ChooseDisplayView() { model_.leave(); }
    ChooseDisplayView(const ChooseDisplayView&) = delete;
    ChooseDisplayView& operator=(const ChooseDisplayView&) = delete;

    void init() {
        model_.init();
        show();
    }

    INT_PTR handle(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_COMMAND:
            command(LOWORD(wp), HIWORD(wp));
            return TRUE;
        case WM_TIMER:
            if (wp == kQuickPreviewTimer) model_.quickPreviewTimer();
            if (wp == kPreviewUpdateTimer) sheet_.session->previewUpdates().timerFired();
            return TRUE;
        case kSheetActivated:
            // show() follows because activation may change what the model reports; without it the
            // controls would keep the older state.
            model_.activated();
            show();
            return TRUE;
        case WM_NOTIFY:
            switch (notifyCode(lp)) {
            case PSN_SETACTIVE:
                // Answering 0 accepts the activation; another value would send the sheet to a
                // different page or keep it from this one.
                model_.setActive();
                show();
                return answer(page_, 0);
            case PSN_KILLACTIVE:
                model_.leave();
                return answer(page_, FALSE);
            // Cancelling sends no PSN_KILLACTIVE, so the model has to leave here as well. FALSE
            // lets the cancel go on.
            case PSN_QUERYCANCEL:
                model_.leave();
                return answer(page_, FALSE);
            default:
                return FALSE;
            }
        // For this message a dialog procedure returns the brush itself instead of storing a
        // message result. The brush is a stock object, so nobody has to delete it.
        case WM_CTLCOLORSTATIC:
            // The quick preview's frame is black until its saver draws.
            if (reinterpret_cast<HWND>(lp) == GetDlgItem(page_, IDC_PREVIEW_FRAME))
                return reinterpret_cast<INT_PTR>(GetStockObject(BLACK_BRUSH));
            // Other static controls keep their default colours.
            return FALSE;
        default:
            return FALSE;
        }
    }

private:
    void command(int id, int code) {
        switch (id) {
        case IDC_DISPLAY_LIST:
            // The list also reports focus changes and its opening and closing; only a new
            // selection may reach the model.
            if (code == CBN_SELCHANGE) {
                model_.chooseDisplay(chosenDisplay(GetDlgItem(page_, IDC_DISPLAY_LIST), sheet_.session->displays()));
                show();
            }
            break;
        case IDC_QUICK_PREVIEW:
            model_.toggleQuickPreview();
            show();
            break;
        case IDC_TEST_SETTINGS:
            model_.fullScreenPreview();
            break;
        case IDC_RANDOM_PLAY:
            model_.setRandomPlayMode();
            show();
            break;
        case IDC_HELP_BUTTON:
            model_.help();
            break;
        default:
            break;
        }
    }

    void show() {
        showDisplayList(GetDlgItem(page_, IDC_DISPLAY_LIST), sheet_.session->displays(), shownList_);
        setText(page_, IDC_STATUS_TEXT, model_.statusText());
        check(page_, IDC_QUICK_PREVIEW, model_.quickPreviewOn());
        // The two icons are opposites of one condition, so exactly one of them is switched on at a
        // time.
        ShowWindow(GetDlgItem(page_, IDC_SOUND_ICON), model_.soundSynchronised() ? SW_SHOW : SW_HIDE);
        ShowWindow(GetDlgItem(page_, IDC_NO_SOUND_ICON), model_.soundSynchronised() ? SW_HIDE : SW_SHOW);
        setText(page_, IDC_SOUND_TEXT, model_.soundText());
        EnableWindow(GetDlgItem(page_, IDC_RANDOM_PLAY), model_.randomPlayEnabled());
    }

    Sheet& sheet_;
    HWND page_;
    WindowTimer quickTimer_;
    WindowTimer updateTimer_;
    config::ChooseDisplayPage model_;
    uint32_t shownList_ = ~0u;
};

} // namespace

INT_PTR CALLBACK chooseDisplayProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
    return pageProc<ChooseDisplayView>(page, msg, wp, lp);
}

} // namespace lumio::scr
