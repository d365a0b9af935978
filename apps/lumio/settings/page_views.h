#pragma once
// The pages of `lumio settings`, each an ImGui view over its model in
// config/: what the property sheet's page messages do on Windows, the
// window's loop does here through these calls.
#include <memory>

#include "apps/lumio/settings/settings_host.h"
#include "config/session.h"

namespace lumio::app {

class PageView {
public:
    virtual ~PageView() = default;
    virtual const char* title() const = 0;
    // The page became the shown one / stops being it.
    virtual void enter() {}
    virtual void leave() {}
    // The window became active again (after a full-screen test).
    virtual void activated() {}
    // "OK": false keeps the window open on this page; then every page applies.
    virtual bool mayApply() { return true; }
    virtual void apply() {}
    // Fires the page's timers that fell due; answers the milliseconds until
    // the next (0: none armed).
    virtual uint32_t serveTimers() = 0;
    virtual void draw() = 0;
};

// Fires `timer` when due with `f`; folds its remaining time into `next`.
template <class F>
void serveTimer(FrameTimer& timer, uint32_t& next, F&& f) {
    if (timer.due()) f();
    if (timer.armed()) {
        const uint32_t left = timer.remainingMs();
        if (next == 0 || left < next) next = left == 0 ? 1 : left;
    }
}

std::unique_ptr<PageView> makeChooseDisplayView(config::ConfigSession& session);
std::unique_ptr<PageView> makeEditDisplaysView(config::ConfigSession& session);
std::unique_ptr<PageView> makeAuxiliaryView(config::ConfigSession& session);
std::unique_ptr<PageView> makeSoundView(config::ConfigSession& session);

} // namespace lumio::app
