// The "Sound" page over config::SoundPage. Its check boxes and slider are
// the page's until it is left, the window applied or a test started.
#include "apps/lumio/settings/page_views.h"
#include "apps/lumio/settings/ui.h"
#include "config/sound_page.h"

namespace lumio::app {

namespace {

// Edits go into shown_, a copy of the model's controls, and reach the model when leave(), apply()
// or a test passes the copy on. Each enter() reads the copy afresh.
class SoundView final : public PageView {
public:
    explicit SoundView(config::ConfigSession& session) : model_(session) {
        model_.init();
        shown_ = model_.controls();
    }

    const char* title() const override { return "Sound"; }
    void enter() override { shown_ = model_.controls(); }
    void leave() override { model_.leave(shown_); }
    // The copy is read again after the model has reacted, so an edit in shown_ that the model was
    // not given is replaced here.
    void activated() override {
        model_.activated();
        shown_ = model_.controls();
    }
    // The window applies all its views on OK, also pages never opened; the constructor has filled
    // shown_, so such a page hands back the values it read.
    void apply() override { model_.leave(shown_); }
    // Zero means no timer is pending, and the window leaves this page out when it picks its next
    // wake-up.
    uint32_t serveTimers() override { return 0; }

    void draw() override {
        ui::heading("Sound synchronization");
        ImGui::BeginDisabled(!model_.soundControlsEnabled());
        ui::checkBox("Display track info", shown_.showInfo);
        ImGui::EndDisabled();
        // Drawn between the two disabled blocks, so it stays usable while the sound controls are
        // greyed out.
        if (model_.showsAutoRun()) ui::checkBox("Auto run Aur/Pro", shown_.autoRun);
        ImGui::BeginDisabled(!model_.soundControlsEnabled());
        ui::checkBox("Auto Adjust Gain", shown_.autoGain);
        ui::optionSliderRow("Amplitude homing:", config::kHomingSlider, shown_.homingRate, {"Strong", "Weak"});
        ImGui::EndDisabled();

        ui::heading("Status");
        ui::statusText(model_.statusText());
        ui::record("sound status");
        if (model_.showsLaunch() && ui::button(std::string(model_.launchText()).c_str())) model_.launch();

        ImGui::Spacing();
        if (ui::button("Test All Settings")) model_.test(shown_);
        ImGui::SameLine();
        if (ui::button("Help")) model_.help();
    }

private:
    config::SoundPage model_;
    config::SoundPage::Controls shown_;
};

} // namespace

std::unique_ptr<PageView> makeSoundView(config::ConfigSession& session) {
    return std::make_unique<SoundView>(session);
}

} // namespace lumio::app
