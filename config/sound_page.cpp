/*
 * Links the sound controls to the session's options and works out which player, if any, can supply
 * sound. init() reads the installed versions and keys once, and the status text and the launch
 * choice rest on what it found, so it has to run before them. Control values travel as a Controls
 * copy: controls() fills it from the options and leave() writes it back.
 */
#include "config/sound_page.h"

#include "runtime/companion.h"
#include "store/product_version.h"
#include "store/settings.h"

namespace lumio::config {

namespace {

// Both keys are required: the player's open command for the machine and the plug-in's key for the
// current user.
bool winampThere() {
    SettingsStore& s = settingsStore();
    return s.keyExists(RegRoot::LocalMachine, kWinampCommandKey) && s.keyExists(RegRoot::CurrentUser, kWinampPluginKey);
}

} // namespace

std::optional<std::string> winampProgram(std::string_view openCommand) {
    std::string lower(openCommand);
    // Lowering ASCII letters keeps every byte in its place, so the position found in the copy also
    // fits the original text.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::size_t exe = lower.find(".exe");
    if (exe == std::string::npos) return std::nullopt;
    // For "C:\Winamp\winamp.exe" "%1" the match is at 17, so 21 characters are kept; dropping the
    // leading quote leaves C:\Winamp\winamp.exe.
    std::string_view program = openCommand.substr(0, exe + 4);
    if (program.starts_with('"')) program.remove_prefix(1);
    // Four characters or fewer means nothing but the extension, which names no program.
    if (program.size() <= 4) return std::nullopt;
    return std::string(program);
}

void SoundPage::init() {
    // Only the low 16 bits are kept, and 0 in them counts as not installed.
    companionVersion_ = readStructureVersion(kProductCompanion) & 0xFFFF;
    winampUsable_ = winampThere();
}

SoundPage::Controls SoundPage::controls() const {
    const Options& o = session_.options();
    return {o.showInfo != 0, o.autoRun != 0, o.autoGain != 0, o.homingRate};
}

std::string SoundPage::statusText() const {
    const std::string product(kProductName);
    if (companionVersion_ == 0) {
        return winampUsable_ ? "Sound synchronized visuals are available when running via WinAMP's visualization "
                               "interface."
                             : "Auralis Pro has not been installed -- sound synchronization is unavaliable!";
    }
    if (companionVersion_ != kStructureVersion) {
        return "A version of Auralis Pro is installed that is not compatible with this version of " + product +
               ".  Please download the latest versions of both packages from Corvane at " +
               std::string(kMakerWebAddress) + ".";
    }
    const SharedBlock block = session_.block();
    if (block.valid() && block.companionRunning() != 0)
        return "The present versions of " + product +
               " and Auralis Pro will function together to provide sound synchronization.";
    return "Auralis Pro must be running in order for sound synchronization to function.";
}

void SoundPage::leave(const Controls& shown) {
    Options& o = session_.options();
    o.showInfo = shown.showInfo ? 1 : 0;
    o.autoRun = shown.autoRun ? 1 : 0;
    o.autoGain = shown.autoGain ? 1 : 0;
    o.homingRate = kHomingSlider.clamp(shown.homingRate);
    // The block takes the new gain setting at once, while the other values stay in the options
    // until those are written.
    if (SharedBlock block = session_.block(); block.valid()) block.setAutoGain(o.autoGain);
}

void SoundPage::test(const Controls& shown) {
    // Done first so the options already hold the values on the page when the test starts.
    leave(shown);
    session_.testCurrentDisplay();
}

bool SoundPage::launch() {
    ConfigHost& host = session_.host();
    if (companionInstalled())
        return launchCompanion(false, false, [&](const std::string& command) { return host.runCommand(command); });
    const auto command = settingsStore().readString(RegRoot::LocalMachine, kWinampCommandKey, "");
    const auto program = command ? winampProgram(*command) : std::nullopt;
    // winampProgram() cuts the text before any closing quote, so both quotes are added again to
    // keep a path with spaces in one piece.
    return program && host.runCommand("\"" + *program + "\"");
}

} // namespace lumio::config
