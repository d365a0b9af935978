// The "Edit Displays" page over config::EditDisplaysPage.
#include "apps/lumio/settings/page_views.h"
#include "apps/lumio/settings/ui.h"
#include "config/edit_displays_page.h"

namespace lumio::app {

namespace {

class EditDisplaysView final : public PageView {
public:
    explicit EditDisplaysView(config::ConfigSession& session) : session_(session), model_(session, updateTimer_) {
        model_.init();
    }
    ~EditDisplaysView() override { model_.destroyed(); }

    const char* title() const override { return "Edit Displays"; }
    void activated() override { model_.activated(); }
    bool mayApply() override { return model_.mayApply(); }
    uint32_t serveTimers() override {
        uint32_t next = 0;
        serveTimer(updateTimer_, next, [&] { session_.previewUpdates().timerFired(); });
        return next;
    }

    void draw() override {
        ImGui::TextUnformatted("Display:");
        const std::string chosen = ui::displayListBox("##edited", session_.displays(), 300, 160);
        if (!chosen.empty() && chosen != session_.displays().selected()) model_.chooseDisplay(chosen);
        bool clear = model_.clearFirst();
        if (ui::checkBox("Clear", clear)) model_.setClearFirst(clear);
        ImGui::SameLine();
        if (ui::button("Interactive..."))
            model_.toggleInteractivePreview();
        ImGui::SameLine();
        if (ui::button("Help")) model_.help();
    }

private:
    config::ConfigSession& session_;
    FrameTimer updateTimer_;
    config::EditDisplaysPage model_;
};

} // namespace

std::unique_ptr<PageView> makeEditDisplaysView(config::ConfigSession& session) {
    return std::make_unique<EditDisplaysView>(session);
}

} // namespace lumio::app
