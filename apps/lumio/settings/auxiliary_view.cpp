// The "Auxiliary Settings" page over config::AuxiliaryPage.
#include "apps/lumio/settings/page_views.h"
#include "apps/lumio/settings/ui.h"
#include "config/auxiliary_page.h"

namespace lumio::app {

namespace {

using config::AuxiliarySlider;

// Draws its widgets from values read out of the model every frame and sends each change straight
// back, so the view itself stores no setting. Leaving the page and applying it come to the same
// call on the model.
class AuxiliaryView final : public PageView {
public:
    explicit AuxiliaryView(config::ConfigSession& session) : session_(session), model_(session, updateTimer_) {}

    const char* title() const override { return "Auxiliary Settings"; }
    void leave() override { model_.leave(); }
    void activated() override { model_.activated(); }
    void apply() override { model_.leave(); }
    uint32_t serveTimers() override {
        uint32_t next = 0;
        serveTimer(updateTimer_, next, [&] { session_.previewUpdates().timerFired(); });
        return next;
    }

    void draw() override {
        ui::heading("Timing");
        slider("Blank screen timeout (minutes):", AuxiliarySlider::BlankTimeout);
        slider("Timeout before password is required (seconds):", AuxiliarySlider::GracePeriod);
        slider("Duration override (lengthen or shorten default Display durations):", AuxiliarySlider::DurationMod);
        slider("Seconds to display title:", AuxiliarySlider::ShowName);
        slider("Animation Speed:", AuxiliarySlider::Speed, {"Fast", "Slow"});

        ui::heading("Screen captures");
        slider("Scale factor for screen captures:", AuxiliarySlider::CaptureScale);
        // The tick is read and drawn here, but its change is held back until the CPU Usage buttons
        // are drawn, because buttonsChanged takes all five states in a single call.
        bool tile = model_.captureTile();
        const bool tileChanged = ui::checkBox("Tile Screen Captures", tile);

        ui::heading("CPU Usage");
        const int32_t priority = model_.priority();
        bool high = priority == config::kPriorityHigh, normal = priority == config::kPriorityNormal,
             low = priority == config::kPriorityLow;
        bool clicked = radio("High", high, normal, low);
        ImGui::SameLine();
        // The radio call stands before the || so that it runs every frame. With clicked first, a
        // click on "High" would short-circuit and leave the later buttons undrawn in that frame.
        clicked = radio("Normal", normal, high, low) || clicked;
        ImGui::SameLine();
        clicked = radio("Low", low, high, normal) || clicked;
        bool noMouse = model_.disableMouse();
        clicked = ui::checkBox("Disable wakeup on mouse movement", noMouse) || clicked || tileChanged;
        // With Normal in force, a click on "Low" leaves low true and the other two false, so the
        // model gets (false, false, true, noMouse, tile). The two tick boxes go along even when
        // only a radio button changed.
        if (clicked) model_.buttonsChanged(high, normal, low, noMouse, tile);

        ImGui::Spacing();
        if (ui::button("Preview")) model_.test();
        ImGui::SameLine();
        if (ui::button("Help")) model_.help();
    }

private:
    // The row edits a local copy; the model hears of it only when the row reports a move.
    void slider(const char* label, AuxiliarySlider s, ui::SliderWords words = {}) {
        int32_t value = model_.value(s);
        if (ui::optionSliderRow(label, config::AuxiliaryPage::slider(s), value, words)) model_.sliderMoved(s, value);
    }
    // A radio button of a group of three: clicking it checks it and clears the others.
    static bool radio(const char* text, bool& self, bool& other1, bool& other2) {
        const bool clicked = ImGui::RadioButton(text, self);
        ui::record(text);
        if (clicked) {
            self = true;
            other1 = other2 = false;
        }
        return clicked;
    }

    config::ConfigSession& session_;
    // Declared before model_, whose constructor takes a reference to it, so the timer is built
    // first and destroyed last.
    FrameTimer updateTimer_;
    config::AuxiliaryPage model_;
};

} // namespace

std::unique_ptr<PageView> makeAuxiliaryView(config::ConfigSession& session) {
    return std::make_unique<AuxiliaryView>(session);
}

} // namespace lumio::app
