#pragma once
// The two ways the configuration shows what is being edited: the quick
// preview, a saver in a page's frame that starts a quarter second after the
// last change, and the live update of every running saver, which reads the
// display "Preview" once it is rewritten and the shared block asks for it.
#include <memory>
#include <string>
#include <string_view>

#include "config/config_host.h"

namespace lumio::config {

class ConfigSession;

inline constexpr uint32_t kQuickPreviewDelayMs = 250;
inline constexpr uint32_t kQuickPreviewStopMs = 1000;
inline constexpr uint32_t kPreviewUpdateDelayMs = 100;

// At most one quick preview runs at a time, whichever page started it.
class QuickPreview {
public:
    explicit QuickPreview(ConfigSession& session) : session_(session) {}
    ~QuickPreview() { stop(); }

    // (Re)arms the page's timer when quick previews are on (the option "Preview").
    void schedule(ViewTimer& timer);
    // The page's timer fired: the preview that runs stops and a new one
    // starts in the page's frame.
    void timerFired(ViewTimer& timer, PreviewPlace frame, std::string_view display = {});
    // The options are written for it first. With a display name, "Active"
    // names that display just until the new saver has read it, then is put
    // back; without one the saver shows "Active".
    void start(PreviewPlace frame, std::string_view display = {});
    // Asks the preview to close; one that does not end within a second is
    // ended by force, with a beep.
    void stop();
    bool running() const { return process_ != nullptr; }

private:
    ConfigSession& session_;
    std::unique_ptr<SaverProcess> process_;
};

// Rewrites "Preview" and asks every running saver to load it.
class PreviewPublisher {
public:
    explicit PreviewPublisher(ConfigSession& session) : session_(session) {}
    // After a change: one write 100 ms after the last of a quick succession.
    void schedule(ViewTimer& timer);
    void timerFired();
    // At once: "Preview" written (without touching "Active"), then, 20 ms
    // later, the shared block's reload request. False when it could not be
    // written (nothing is asked of the savers then).
    bool publish();

private:
    ConfigSession& session_;
    ViewTimer* pending_ = nullptr;
};

} // namespace lumio::config
