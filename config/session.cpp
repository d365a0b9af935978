/*
 * Runs a configuration session from begin() to end(): the stored settings are captured, the pages
 * edit one Display and one Options object, and the end either writes the options or puts the
 * captured settings back. The full-screen test is a smaller cycle inside that:
 * testCurrentDisplay() installs a test display and starts a saver, activated() checks whether that
 * saver has ended, and finishTest() undoes the install and tells the listeners. Whenever the list
 * of displays is refilled, a selection is made again, from the stored active name or from the
 * display still being edited.
 */
#include "config/session.h"

#include <cstdio>

#include "base/strings.h"
#include "base/version.h"
#include "framework/controls.h"
#include "modules/random.h"
#include "palette/engine.h"
#include "store/product_version.h"
#include "store/settings.h"

namespace lumio::config {

std::string_view helpTopic(int code) {
    switch (code) {
    case help_code::sound: return "/Lumio/Configuration Dialog/Sound.htm";
    case help_code::chooseDisplay: return "/Lumio/Configuration Dialog/Choose Display.htm";
    case help_code::standardPalette: return "/Lumio/Configuration Dialog/Edit Displays/Palette/Standard.htm";
    case help_code::videoMode: return "/Lumio/Configuration Dialog/Video Mode.htm";
    case help_code::customPalette: return "/Lumio/Configuration Dialog/Edit Displays/Palette/Custom.htm";
    case help_code::auxiliary: return "/Lumio/Configuration Dialog/Auxiliary Settings.htm";
    case help_code::editDisplays: return "/Lumio/Configuration Dialog/Edit Displays/Edit Displays.htm";
    case help_code::modules: return "/Lumio/Configuration Dialog/Edit Displays/Modules/Modules.htm";
    case help_code::createDisplay: return "/Lumio/How To/How to create a display.htm";
    case help_code::sequencer: return "/Lumio/Configuration Dialog/Edit Displays/Modules/Sequencer.htm";
    default: return "";
    }
}

ConfigSession::ConfigSession(ConfigHost& host, SharedBlock block, Display& display, Options& options)
    : host_(host), block_(block), display_(display), options_(options), quick_(*this), publisher_(*this),
      interactive_(*this) {}

ConfigSession::~ConfigSession() { end(false); }

bool ConfigSession::begin() {
    // A repeated call changes nothing, so the block's user count is raised once for the one time
    // end() lowers it.
    if (begun_) return true;
    // Tested before anything is touched: on false begun_ stays clear and end() has nothing to
    // undo.
    if (!block_.valid()) return false;
    freeAllModules(display_.modules);
    CreateSaverKey();
    // The evaluator and the option loader read this block; sound sources stay
    // as they are stored while they are being edited.
    setProcessSharedBlock(block_);
    setConfigurationMode(true);
    healStaleTestDisplay();
    StartDisplayStore(display_);
    // The start of the store has already read saverOptions(), so only a separate Options object
    // passed to the constructor needs reading here.
    if (&options_ != &saverOptions()) ReadOptions(options_);
    const ProductVersion version = productVersion();
    writeProductVersion(kProductLumio, version.major, version.minor);
    displays_.fillFromFolder();
    displays_.select(GetSaverString(kActiveValue).value_or(""));
    displayChanged_ = false;
    // Taken after the start, whose own repairs (a missing "Active") stay.
    atStart_.take();
    block_.setBlockUserCount(block_.blockUserCount() + 1);
    begun_ = true;
    return true;
}

void ConfigSession::end(bool accepted) {
    // The destructor calls end(false) as well. Because begun_ is cleared first, that later call
    // returns here and cannot put the old settings back over options already accepted.
    if (!begun_) return;
    begun_ = false;
    quick_.stop();
    interactive_.close();
    // The test is finished before the options are written or the snapshot is restored, so on
    // Cancel the snapshot has the last word on the active name.
    if (test_.loaded()) finishTest();
    if (accepted) {
        WriteOptions(options_);
    } else {
        atStart_.restore();
    }
    block_.setBlockUserCount(block_.blockUserCount() - 1);
    freeAllModules(display_.modules);
    setConfigurationMode(false);
    setProcessSharedBlock(SharedBlock{});
}

std::string ConfigSession::caption() const {
    std::string text = std::string(kProductName) + " v" + formatVersion(productVersion());
    if (block_.valid() && block_.companionVersionMajor() != 0) {
        // Each number is padded to at least four digits: major 2 and minor 5 give "v0002.0005".
        char companion[64];
        std::snprintf(companion, sizeof companion, " w/Auralis Pro v%04d.%04d", block_.companionVersionMajor(),
                      block_.companionVersionMinor());
        text += companion;
    }
    return text;
}

std::string_view ConfigSession::editedName() const { return fieldText(display_.currentDisplayName); }

bool ConfigSession::previewsListening() const {
    return interactive_.isOpen() || (block_.valid() && block_.externalPreviewActive() != 0);
}

// Clearing the mark, as after a save, schedules nothing; only a change with a listener present
// starts the timer.
void ConfigSession::markDisplayChanged(bool changed, ViewTimer& pageTimer) {
    displayChanged_ = changed;
    if (changed && previewsListening()) schedulePreviewUpdate(pageTimer);
}

void ConfigSession::schedulePreviewUpdate(ViewTimer& pageTimer) { publisher_.schedule(pageTimer); }

bool ConfigSession::confirmDiscard() {
    return !displayChanged_ || host_.askYesNo(kDiscardText, kDiscardCaption, QuestionIcon::Warning);
}

// The changed mark is not consulted or cleared here, so asking confirmDiscard() and resetting the
// mark are up to the caller.
bool ConfigSession::selectListedDisplay(std::string_view name) {
    if (!DisplayFileExists(name)) {
        host_.beep();
        displays_.fillFromFolder();
        // Nothing was loaded, so the selection goes back to the display still being edited.
        displays_.select(editedName());
        return false;
    }
    // (A display without modules loads too; the store answers 0 for it.)
    LoadDisplayFile(name, display_);
    displays_.select(name);
    SetSaverString(kActiveValue, name);
    return true;
}

// Without a valid block its two flags are skipped and the Random module alone decides the answer.
bool ConfigSession::soundSynchronised() {
    auto sources = PaletteSources(display_.palette());
    fallBackFromSound(display_.modules, sources);
    if (block_.valid() && (block_.paletteUsesSound() != 0 || block_.modulesUseSound() != 0)) return true;
    const ModuleContext* random = display_.modules.first(kKindRandom);
    return display_.modules.inUse[kKindRandom] != 0 && random &&
           random->control(random_slot::kMode).value == kRandomSound;
}

bool ConfigSession::testCurrentDisplay() {
    if (test_.installDisplay(display_) != TestDisplayInstall::Result::Installed) {
        host_.beep();
        return false;
    }
    testSaver_ = host_.startFullScreen();
    if (!testSaver_) {
        // The test display is already installed at this point, so a saver that fails to start
        // needs the same clean-up as a finished test, listeners included.
        finishTest();
        return false;
    }
    testSaver_->waitUntilIdle(1000);
    return true;
}

bool ConfigSession::activated() {
    // The test display goes only once its saver has: removed earlier, the
    // saver could still be about to read it.
    if (!test_.loaded() || (testSaver_ && !testSaver_->ended())) return false;
    finishTest();
    return true;
}

// The restore comes first because the refill and the selection below read the folder and the
// active name it puts back. Listeners run last and so see the session after the test.
void ConfigSession::finishTest() {
    test_.restore();
    testSaver_.reset();
    displays_.fillFromFolder();
    displays_.select(GetSaverString(kActiveValue).value_or(""));
    for (const auto& [id, f] : testFinished_) f();
}

int ConfigSession::onTestFinished(std::function<void()> f) {
    // Ids count up from 1 and are not reused after an entry is forgotten, so forgetting the same
    // id twice cannot remove another listener.
    testFinished_.emplace_back(++nextListener_, std::move(f));
    return nextListener_;
}

void ConfigSession::forgetTestFinished(int id) {
    std::erase_if(testFinished_, [id](const auto& entry) { return entry.first == id; });
}

} // namespace lumio::config
