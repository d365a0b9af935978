#pragma once
// One run of the configuration program: the display being edited and its
// "changed" mark, the list of saved displays every page shows, the options,
// the full-screen test, the previews and the help. The pages (one model per
// page beside this file) work on it; the platform's sheet and dialogs are
// views over them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_host.h"
#include "config/display_list.h"
#include "config/interactive_preview.h"
#include "config/previews.h"
#include "config/settings_snapshot.h"
#include "platform/shared_block.h"
#include "runtime/saver_start.h"
#include "store/display.h"
#include "store/options.h"

namespace lumio::config {

inline constexpr std::string_view kProductName = "The Iridescent Screen Saver";
inline constexpr std::string_view kDiscardText =
    "Proceeding will cause the changes you've made to the current display to be lost.\n\n"
    "Are you sure want to discard your changes?";
inline constexpr std::string_view kDiscardCaption = "Discard changes?";

// The help topics of the pages' "Help" buttons; any other code opens the
// help's start page (an empty path).
std::string_view helpTopic(int code);
namespace help_code {
inline constexpr int sound = 512, chooseDisplay = 513, standardPalette = 514, videoMode = 515,
                     customPalette = 516, auxiliary = 517, editDisplays = 518, modules = 519,
                     createDisplay = 521, sequencer = 522;
} // namespace help_code

class ConfigSession {
public:
    ConfigSession(ConfigHost& host, SharedBlock block, Display& display = currentDisplay(),
                  Options& options = saverOptions());
    ~ConfigSession();
    ConfigSession(const ConfigSession&) = delete;
    ConfigSession& operator=(const ConfigSession&) = delete;

    // The configuration's start: the module lists emptied, the settings key
    // made, this process's shared block and configuration mode set, a
    // try-out a killed run left undone, the display store started (the
    // active display loaded, the options read), the product version written,
    // the list of displays filled, and the block's user count raised. False
    // without a shared block: there is nothing to configure against.
    bool begin();
    // The sheet closed. With OK the options are written (also when no page
    // changed them); with Cancel every setting the pages wrote comes back as
    // it was at begin(). The previews stop, a test still on is finished.
    void end(bool accepted);

    ConfigHost& host() { return host_; }
    Display& display() { return display_; }
    Options& options() { return options_; }
    SharedBlock block() const { return block_; }
    DisplayList& displays() { return displays_; }
    QuickPreview& quickPreview() { return quick_; }
    PreviewPublisher& previewUpdates() { return publisher_; }
    InteractivePreview& interactivePreview() { return interactive_; }

    // The title of the sheet: the product and its version, and the
    // companion player's when the shared block reports one.
    std::string caption() const;

    // ---- the display being edited
    std::string_view editedName() const;
    bool displayChanged() const { return displayChanged_; }
    // Marks the edited display as changed (or saved). A change reaches the
    // running savers when any listens: the interactive preview, or a preview
    // of another program (the shared block's externalPreviewActive).
    void markDisplayChanged(bool changed, ViewTimer& pageTimer);
    bool previewsListening() const;
    void schedulePreviewUpdate(ViewTimer& pageTimer);
    // True when nothing is unsaved, or the user agrees to lose it.
    bool confirmDiscard();
    // Loads the display of that name for editing, selects it in the lists and
    // makes it "Active". A display whose file has gone is not loaded: the
    // beep, and the list is read again from the folder.
    bool selectListedDisplay(std::string_view name);
    // The shared block's sound flags for the edited display (sound sources
    // stay as they are while configuring), and whether it follows the sound:
    // its palette or modules use sound, or its first Random module plays the
    // displays that do.
    bool soundSynchronised();

    // ---- the full-screen test of the current settings
    // The edited display is tried out as "Testing Current Settings" in a
    // saver of its own; one at a time.
    bool testCurrentDisplay();
    bool testInProgress() const { return test_.loaded(); }
    // The sheet's window became active: a test whose saver has ended is
    // finished (the test display goes, "Active" comes back, the lists are
    // read again). Answers whether one was.
    bool activated();
    // Called when a test finishes (the Video Mode page puts its mode back);
    // the answer forgets it again.
    int onTestFinished(std::function<void()> f);
    void forgetTestFinished(int id);

    void openHelpTopic(int code) { host_.openHelp(helpTopic(code)); }

private:
    void finishTest();

    ConfigHost& host_;
    SharedBlock block_;
    Display& display_;
    Options& options_;
    DisplayList displays_;
    QuickPreview quick_;
    PreviewPublisher publisher_;
    InteractivePreview interactive_;
    SettingsSnapshot atStart_;
    TestDisplayInstall test_;
    std::unique_ptr<SaverProcess> testSaver_;
    std::vector<std::pair<int, std::function<void()>>> testFinished_;
    int nextListener_ = 0;
    bool displayChanged_ = false;
    bool begun_ = false;
};

} // namespace lumio::config
