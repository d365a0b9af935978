/*
 * Lets the user pick, store, clear and try out a screen mode for each display device. init lists
 * the devices and fills the modes of the first; choosing another device refills the modes and the
 * selection. What set and clear change is the stored entry named by currentDevice. A test
 * overwrites that entry for a while, and the session's test-finished callback puts the earlier
 * mode back.
 */
#include "config/video_mode_page.h"

namespace lumio::config {

// The callback captures this, so it must be unregistered before the page dies, and the page must
// not be copied.
VideoModePage::VideoModePage(ConfigSession& session, VideoModeSystem& system)
    : session_(session), system_(system), listener_(session.onTestFinished([this] { putBackModeBeforeTest(); })) {}

void VideoModePage::putBackModeBeforeTest() {
    // Without a pending test of this page, a finish report changes nothing.
    if (!testPending_) return;
    testPending_ = false;
    // Uses the name saved by test(), because another device may have been chosen since.
    if (beforeTest_) writeStoredMode(testedDevice_, *beforeTest_);
    beforeTest_.reset();
}

void VideoModePage::init(WindowNumber sheet) {
    available_ = system_.exclusiveModeUsable(sheet);
    if (!available_) return;
    devices_ = listDisplayDevices(system_);
    device_ = 0;
    fillModes();
}

std::string VideoModePage::notice() const {
    return available_ ? std::string() : std::string(kNoDirectXNotice) + std::string(kDirectXDownloadAddress);
}

std::string VideoModePage::currentDevice() const {
    return devices_.empty() ? std::string(kDefaultDisplayDevice) : storedModeValueName(devices_[device_].name);
}

void VideoModePage::fillModes() {
    const std::string device = currentDevice();
    modes_ = listDisplayModes(system_, devices_.empty() ? std::string_view() : std::string_view(devices_[device_].name));
    const std::optional<DisplayMode> now = system_.currentMode(devices_.empty() ? "" : devices_[device_].name);
    desktopText_ = now ? modeText(*now) : std::string();
    // The list starts on the stored mode, or else on the desktop's.
    const std::optional<DisplayMode> stored = readStoredMode(device);
    const std::string wanted = stored ? modeText(*stored) : desktopText_;
    selected_.reset();
    // The first mode whose text begins with the wanted text wins. Every text begins with an empty
    // one, so without the check mode 0 would be selected for no reason.
    for (std::size_t i = 0; i < modes_.size() && !wanted.empty(); ++i) {
        if (modeText(modes_[i]).starts_with(wanted)) {
            selected_ = i;
            break;
        }
    }
}

std::vector<std::string> VideoModePage::modeTexts() const {
    std::vector<std::string> texts;
    for (const DisplayMode& m : modes_) texts.push_back(modeText(m));
    return texts;
}

std::string VideoModePage::runModeText() const {
    const std::optional<DisplayMode> stored = readStoredMode(currentDevice());
    return stored ? modeText(*stored) : std::string(kDefaultModeText);
}

void VideoModePage::chooseDevice(std::size_t index) {
    if (index >= devices_.size()) return;
    device_ = index;
    fillModes();
}

void VideoModePage::chooseMode(std::size_t index) {
    if (index < modes_.size()) selected_ = index;
}

void VideoModePage::set() {
    if (!selected_) return;
    writeStoredMode(currentDevice(), modes_[*selected_]);
}

void VideoModePage::clear() { clearStoredMode(currentDevice()); }

void VideoModePage::test() {
    if (!selected_) return;
    // A second test before the first ended keeps what was there before both.
    if (!testPending_) {
        testedDevice_ = currentDevice();
        beforeTest_ = readStoredMode(testedDevice_);
        testPending_ = true;
    }
    set();
    // If no test started and none is running, no finish report will come, so the stored mode is
    // put back here.
    if (!session_.testCurrentDisplay() && !session_.testInProgress()) putBackModeBeforeTest();
}

void VideoModePage::autoConfigure() {
    autoConfigure256(system_);
    fillModes();
}

void VideoModePage::desktopChanged(uint32_t bitsPerPixel, int width, int height) {
    desktopText_ = shortModeText(colourCount(bitsPerPixel), width, height);
}

} // namespace lumio::config
