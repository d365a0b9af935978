#pragma once
// The "Auxiliary Settings" page: timing, capture and processor options.
#include <array>
#include <string>

#include "config/option_sliders.h"
#include "config/session.h"

namespace lumio::config {

// The page's sliders, in this order.
enum class AuxiliarySlider { BlankTimeout, GracePeriod, DurationMod, CaptureScale, ShowName, Speed };
inline constexpr std::array<OptionSlider, 6> kAuxiliarySliders = {{
    {&Options::blankTimeout, 0, 241, true, true}, // minutes; 241 never
    {&Options::gracePeriod, 0, 900, true, false}, // seconds before the password is asked
    {&Options::durationMod, -100, 100, true, false},
    {&Options::captureScale, 1, 100, true, false},
    {&Options::showName, 0, 120, true, false},
    {&Options::speed, 0, 30, false, false}, // "Fast" at the left, "Slow" at the right
}};

// The "CPU Usage" buttons' values: the process priority classes.
inline constexpr int32_t kPriorityHigh = 128, kPriorityNormal = 32, kPriorityLow = 64;

class AuxiliaryPage {
public:
    // `updateTimer` is the page's preview-update timer (666).
    AuxiliaryPage(ConfigSession& session, ViewTimer& updateTimer) : session_(session), updateTimer_(updateTimer) {}

    static const OptionSlider& slider(AuxiliarySlider s) { return kAuxiliarySliders[static_cast<std::size_t>(s)]; }
    int32_t value(AuxiliarySlider s) const { return session_.options().*slider(s).option; }
    std::string numberText(AuxiliarySlider s) const { return slider(s).numberText(value(s)); }

    // A slider moved: its option follows. When a preview listens (the
    // interactive preview, or one of another program), the options are
    // stored at once and the preview reloads, so it shows the change.
    void sliderMoved(AuxiliarySlider s, int32_t position);
    // Any button: the priority follows the checked radio button (none
    // checked keeps it), the two check boxes their options.
    void buttonsChanged(bool high, bool normal, bool low, bool disableMouse, bool captureTile);
    int32_t priority() const { return session_.options().priority; }
    bool disableMouse() const { return session_.options().disableMouse != 0; }
    bool captureTile() const { return session_.options().captureTile != 0; }

    void activated() { session_.activated(); }
    // Leaving the page or applying the sheet stores the options.
    void leave() { WriteOptions(session_.options()); }
    // "Preview": the options stored, then the test of the current settings.
    void test();
    void help() { session_.openHelpTopic(help_code::auxiliary); }

private:
    ConfigSession& session_;
    ViewTimer& updateTimer_;
};

} // namespace lumio::config
