// The "Choose Display" page over config::ChooseDisplayPage. Its quick
// preview frame hosts nothing here: the window's preview pane shows the
// display being edited on every page.
#include "apps/lumio/settings/page_views.h"
#include "apps/lumio/settings/ui.h"
#include "config/choose_display_page.h"

namespace lumio::app {

namespace {

constexpr config::PreviewPlace kNoPlace = 0;

class ChooseDisplayView final : public PageView {
public:
    // The model gets both timers by reference; init() waits for the constructor body, when the
    // members are all built.
    explicit ChooseDisplayView(config::ConfigSession& session)
        : session_(session), model_(session, quickTimer_, updateTimer_, kNoPlace) {
        model_.init();
    }
    // The model is left here too, so its leave() may run more than once: on leaving or applying
    // the page and again on destruction.
    ~ChooseDisplayView() override { model_.leave(); }

    const char* title() const override { return "Choose Display"; }
    void enter() override { model_.setActive(); }
    void leave() override { model_.leave(); }
    void activated() override { model_.activated(); }
    void apply() override { model_.leave(); }
    uint32_t serveTimers() override {
        uint32_t next = 0;
        serveTimer(quickTimer_, next, [&] { model_.quickPreviewTimer(); });
        serveTimer(updateTimer_, next, [&] { session_.previewUpdates().timerFired(); });
        return next;
    }

    void draw() override {
        ui::heading("Display");
        ImGui::TextUnformatted("The display the screen saver shows:");
        const std::string chosen = ui::displayListBox("##displays", session_.displays(), 300, 220);
        // An empty result means no pick in this frame, and picking the display already selected
        // does nothing. The switch goes through ui::later instead of running in the middle of
        // drawing, with the name captured by value because the local is gone by then.
        if (!chosen.empty() && chosen != session_.displays().selected())
            ui::later([this, chosen] { model_.chooseDisplay(chosen); });
        if (ui::button("Set to Random Play Mode", model_.randomPlayEnabled()))
            ui::later([this] { model_.setRandomPlayMode(); });

        ui::heading("Sound");
        const ImVec4 mark = model_.soundSynchronised() ? ImVec4(0.1f, 0.6f, 0.1f, 1) : ImVec4(0.55f, 0.55f, 0.55f, 1);
        ImGui::TextColored(mark, "%s", model_.soundSynchronised() ? "(+)" : "(-)");
        ImGui::SameLine();
        // Passed as a begin and end pointer, so the text needs no terminating null and a percent
        // sign in it is not read as a format.
        ImGui::TextUnformatted(model_.soundText().data(), model_.soundText().data() + model_.soundText().size());
        ui::record("sound status");

        ui::heading("Status");
        ui::statusText(model_.statusText());
        ImGui::Spacing();
        bool quick = model_.quickPreviewOn();
        // The new tick in quick is dropped: the model flips its own state, and the next frame
        // reads it back.
        if (ui::checkBox("Enable Quick Preview", quick)) model_.toggleQuickPreview();

        ImGui::Spacing();
        if (ui::button("Full Screen Preview")) model_.fullScreenPreview();
        ImGui::SameLine();
        if (ui::button("Help")) model_.help();
    }

private:
    config::ConfigSession& session_;
    // Both timers stand before model_, which holds on to them by reference from its constructor.
    FrameTimer quickTimer_, updateTimer_;
    config::ChooseDisplayPage model_;
};

} // namespace

std::unique_ptr<PageView> makeChooseDisplayView(config::ConfigSession& session) {
    return std::make_unique<ChooseDisplayView>(session);
}

} // namespace lumio::app
