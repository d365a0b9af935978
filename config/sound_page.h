#pragma once
// The "Sound" page: the sound-synchronisation options and what is known of
// the companion player Auralis Pro, or of WinAMP.
#include <optional>
#include <string>
#include <string_view>

#include "config/option_sliders.h"
#include "config/session.h"

namespace lumio::config {

// "Amplitude homing:": "Strong" at the left, "Weak" (1000: off) at the right.
inline constexpr OptionSlider kHomingSlider{&Options::homingRate, 0, 1000, false, false};

// Where the companion's maker can be found (the end of the incompatible-version text).
inline constexpr std::string_view kMakerWebAddress = "https://www.corvane.com";
// The keys that show WinAMP is there with its visualisation plug-in.
inline constexpr std::string_view kWinampCommandKey = "SOFTWARE\\Classes\\Winamp.File\\shell\\open\\command";
inline constexpr std::string_view kWinampPluginKey = "Software\\Corvane\\Plugins\\WinAMP";

// The program of WinAMP's registered open command: the text up to and
// including its first ".exe" (any case), without a leading quote; none when
// there is no ".exe" in it.
std::optional<std::string> winampProgram(std::string_view openCommand);

class SoundPage {
public:
    explicit SoundPage(ConfigSession& session) : session_(session) {}

    // The controls as the page shows them; they become the options only when
    // the page is left, the sheet applied or a test started.
    struct Controls {
        bool showInfo = false;
        bool autoRun = false;
        bool autoGain = false;
        int32_t homingRate = 0;
    };

    // Page creation: what is installed decides which controls the page has.
    void init();
    Controls controls() const;
    bool companionInstalled() const { return companionVersion_ != 0; }
    bool showsAutoRun() const { return companionInstalled(); }
    bool showsLaunch() const { return companionInstalled() || winampUsable_; }
    std::string_view launchText() const { return companionInstalled() ? "Launch Auralis Pro" : "Launch WinAMP"; }
    // Without a companion and without WinAMP there is no sound to set up.
    bool soundControlsEnabled() const { return showsLaunch(); }
    std::string statusText() const;

    void activated() { session_.activated(); }
    // The controls' values become the options ("AutoGain" also in the shared block).
    void leave(const Controls& shown);
    void test(const Controls& shown);
    // The companion's registered program, or WinAMP's.
    bool launch();
    void help() { session_.openHelpTopic(help_code::sound); }

private:
    ConfigSession& session_;
    int32_t companionVersion_ = 0;
    bool winampUsable_ = false;
};

} // namespace lumio::config
