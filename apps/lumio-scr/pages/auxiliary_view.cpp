// The "Auxiliary Settings" page (DLGAUXILIARY) over config::AuxiliaryPage.
#include <array>

#include "apps/lumio-scr/pages/page_views.h"
#include "config/auxiliary_page.h"
#include "resources/resource_ids.h"

namespace lumio::scr {

namespace {

// The controls of each slider, in the order of config::kAuxiliarySliders.
struct SliderControls {
    int slider;
    int number; // 0: none
};
// The index is cast straight to config::AuxiliarySlider in init and handle, so a row out of place
// would tie a slider to another setting without a compile error.
constexpr std::array<SliderControls, 6> kSliderControls = {{
    {IDC_BLANK_SLIDER, IDC_BLANK_NUMBER},
    {IDC_GRACE_SLIDER, IDC_GRACE_NUMBER},
    {IDC_DURATION_SLIDER, IDC_DURATION_NUMBER},
    {IDC_CAPTURE_SLIDER, IDC_CAPTURE_NUMBER},
    {IDC_TITLE_SLIDER, IDC_TITLE_NUMBER},
    {IDC_SPEED_SLIDER, 0},
}};

// Ties the page's controls to model_: init fills them from the model, and handle passes the user's
// changes back to it.
class AuxiliaryView {
public:
    // Members are built in the order of their declaration, so updateTimer_ must stay declared
    // before model_, whose constructor receives it.
    AuxiliaryView(Sheet& sheet, HWND page)
        : sheet_(sheet), page_(page), updateTimer_(page, kPreviewUpdateTimer), model_(*sheet.session, updateTimer_) {}

    void init() {
        for (std::size_t i = 0; i < kSliderControls.size(); ++i) {
            const auto which = static_cast<config::AuxiliarySlider>(i);
            setUpSlider(page_, kSliderControls[i].slider, kSliderControls[i].number, config::AuxiliaryPage::slider(which),
                        model_.value(which));
        }
        // A priority that equals none of the three constants leaves all three buttons unchecked.
        check(page_, IDC_DISABLE_MOUSE, model_.disableMouse());
        check(page_, IDC_CAPTURE_TILE, model_.captureTile());
        check(page_, IDC_PRIORITY_HIGH, model_.priority() == config::kPriorityHigh);
        check(page_, IDC_PRIORITY_NORMAL, model_.priority() == config::kPriorityNormal);
        check(page_, IDC_PRIORITY_LOW, model_.priority() == config::kPriorityLow);
    }

    INT_PTR handle(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_HSCROLL:
            for (std::size_t i = 0; i < kSliderControls.size(); ++i) {
                // lp is the window handle of the trackbar that moved. The loop finds its row by
                // comparing handles; a scroll from another control changes nothing.
                if (reinterpret_cast<HWND>(lp) != GetDlgItem(page_, kSliderControls[i].slider)) continue;
                const auto which = static_cast<config::AuxiliarySlider>(i);
                model_.sliderMoved(which, sliderPosition(page_, kSliderControls[i].slider));
                // The text is asked of the model after the move, so the box shows the model's
                // wording of the value and not the raw position. The speed slider has no box to
                // update.
                if (kSliderControls[i].number) setText(page_, kSliderControls[i].number, model_.numberText(which));
            }
            return TRUE;
        case WM_COMMAND:
            if (HIWORD(wp) != BN_CLICKED) return FALSE;
            // Each click, also one on Test or Help, first hands the state of all five buttons to
            // the model, so test() runs with what the page shows.
            model_.buttonsChanged(checked(page_, IDC_PRIORITY_HIGH), checked(page_, IDC_PRIORITY_NORMAL),
                                  checked(page_, IDC_PRIORITY_LOW), checked(page_, IDC_DISABLE_MOUSE),
                                  checked(page_, IDC_CAPTURE_TILE));
            if (LOWORD(wp) == IDC_TEST_SETTINGS) model_.test();
            if (LOWORD(wp) == IDC_HELP_BUTTON) model_.help();
            return TRUE;
        case WM_TIMER:
            // The timer belongs to the session's preview updates, so the tick is passed on there
            // and not to the model.
            if (wp == kPreviewUpdateTimer) sheet_.session->previewUpdates().timerFired();
            return TRUE;
        case kSheetActivated:
            model_.activated();
            return TRUE;
        case WM_NOTIFY:
            switch (notifyCode(lp)) {
            case PSN_KILLACTIVE:
                // The model leaves the page before the sheet gets its answer; FALSE lets the page
                // lose its activation. Applying takes the same step, since the sheet can be closed
                // from this page.
                model_.leave();
                return answer(page_, FALSE);
            case PSN_APPLY:
                model_.leave();
                return answer(page_, PSNRET_NOERROR);
            default:
                return FALSE;
            }
        default:
            return FALSE;
        }
    }

private:
    Sheet& sheet_;
    HWND page_;
    WindowTimer updateTimer_;
    config::AuxiliaryPage model_;
};

} // namespace

INT_PTR CALLBACK auxiliaryProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
    return pageProc<AuxiliaryView>(page, msg, wp, lp);
}

} // namespace lumio::scr
