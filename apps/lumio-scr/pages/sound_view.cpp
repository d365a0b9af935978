// The "Sound" page (DLGSOUND) over config::SoundPage.
#include "apps/lumio-scr/pages/page_views.h"
#include "config/sound_page.h"
#include "resources/resource_ids.h"

namespace lumio::scr {

namespace {

// Connects the page's controls to the model, which holds the settings. showControls copies the
// model into the controls, and shown reads them back when the page is tested, left or applied;
// between those moments a moved slider or changed check box is known to the control alone.
class SoundView {
public:
    SoundView(Sheet& sheet, HWND page) : page_(page), model_(*sheet.session) {}

    void init() {
        // Comes first, since the visibility, texts and enabled states set below are all read from
        // the model.
        model_.init();
        showControls();
        ShowWindow(GetDlgItem(page_, IDC_AUTO_RUN), model_.showsAutoRun() ? SW_SHOW : SW_HIDE);
        ShowWindow(GetDlgItem(page_, IDC_LAUNCH), model_.showsLaunch() ? SW_SHOW : SW_HIDE);
        setText(page_, IDC_LAUNCH, model_.launchText());
        for (int id : {IDC_SHOW_INFO, IDC_AUTO_GAIN, IDC_HOMING_SLIDER})
            EnableWindow(GetDlgItem(page_, id), model_.soundControlsEnabled());
        showStatus();
    }

    INT_PTR handle(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_COMMAND:
            if (HIWORD(wp) != BN_CLICKED) return FALSE;
            // Takes the controls as they stand, so changes that have not yet reached leave() are
            // tested too.
            if (LOWORD(wp) == IDC_TEST_SETTINGS) model_.test(shown());
            if (LOWORD(wp) == IDC_LAUNCH) model_.launch();
            if (LOWORD(wp) == IDC_HELP_BUTTON) model_.help();
            return TRUE;
        case kSheetActivated:
            model_.activated();
            showStatus();
            return TRUE;
        case WM_NOTIFY:
            switch (notifyCode(lp)) {
            case PSN_SETACTIVE:
                // Filled again on each visit, so the controls show what the model holds now and
                // not what they showed when the page was last left.
                showControls();
                showStatus();
                return answer(page_, 0);
            case PSN_KILLACTIVE:
                model_.leave(shown());
                // FALSE lets the page lose the focus; TRUE would hold the user here.
                return answer(page_, FALSE);
            case PSN_APPLY:
                // Windows sends PSN_KILLACTIVE to the active page before PSN_APPLY, so leave() can
                // run twice in a row with the same values.
                model_.leave(shown());
                return answer(page_, PSNRET_NOERROR);
            default:
                return FALSE;
            }
        default:
            return FALSE;
        }
    }

private:
    config::SoundPage::Controls shown() const {
        // The order must follow the fields of Controls: info, auto run, auto gain, homing rate.
        // Two swapped check boxes would still compile.
        return {checked(page_, IDC_SHOW_INFO), checked(page_, IDC_AUTO_RUN), checked(page_, IDC_AUTO_GAIN),
                sliderPosition(page_, IDC_HOMING_SLIDER)};
    }

    void showControls() {
        const config::SoundPage::Controls c = model_.controls();
        check(page_, IDC_SHOW_INFO, c.showInfo);
        check(page_, IDC_AUTO_RUN, c.autoRun);
        check(page_, IDC_AUTO_GAIN, c.autoGain);
        setUpSlider(page_, IDC_HOMING_SLIDER, 0, config::kHomingSlider, c.homingRate);
    }

    void showStatus() { setText(page_, IDC_SOUND_STATUS, model_.statusText()); }

    HWND page_;
    config::SoundPage model_;
};

} // namespace

INT_PTR CALLBACK soundProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
    return pageProc<SoundView>(page, msg, wp, lp);
}

} // namespace lumio::scr
