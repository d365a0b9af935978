#pragma once
// The "Choose Display" page: which display the saver runs, a quick preview
// of it, a full-screen test, "Set to Random Play Mode" and whether the
// display follows the sound.
#include <string_view>

#include "config/session.h"

namespace lumio::config {

inline constexpr std::string_view kChooseDisplayStatus =
    "Lumio is configured to take advantage of all video mode dependent features.";
inline constexpr std::string_view kSoundSynchronised = "Sound synchronized";
inline constexpr std::string_view kNotSoundSynchronised = "Not sound synchronized";

class ChooseDisplayPage {
public:
    // `quickTimer` is the page's quick-preview timer (1), `updateTimer` its
    // preview-update timer (666), `frame` where its quick preview runs.
    ChooseDisplayPage(ConfigSession& session, ViewTimer& quickTimer, ViewTimer& updateTimer, PreviewPlace frame)
        : session_(session), quickTimer_(quickTimer), updateTimer_(updateTimer), frame_(frame) {}

    // Page events.
    void init();
    void setActive();
    void activated();
    void leave(); // the page is left, or the sheet cancelled
    void quickPreviewTimer() { session_.quickPreview().timerFired(quickTimer_, frame_); }

    // Commands.
    // A display chosen in the list. With unsaved changes the user is asked
    // first; answering No keeps the edited display (and the list on it).
    void chooseDisplay(std::string_view name);
    void toggleQuickPreview();
    void fullScreenPreview();
    // "[R] Saved Sound Settings" (made again when it has gone) becomes the
    // display, like a choice in the list.
    void setRandomPlayMode();
    void help() { session_.openHelpTopic(help_code::chooseDisplay); }

    // What the page shows.
    std::string_view statusText() const { return kChooseDisplayStatus; }
    bool quickPreviewOn() const { return session_.options().preview != 0; }
    bool soundSynchronised() const { return soundSynchronised_; }
    std::string_view soundText() const { return soundSynchronised_ ? kSoundSynchronised : kNotSoundSynchronised; }
    bool randomPlayEnabled() const;

private:
    void refresh();
    void useChosen(std::string_view name);

    ConfigSession& session_;
    ViewTimer& quickTimer_;
    ViewTimer& updateTimer_;
    PreviewPlace frame_;
    bool soundSynchronised_ = false;
};

} // namespace lumio::config
