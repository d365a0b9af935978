#pragma once
// The "Video Mode" page: the mode each display device runs the saver in,
// "Auto Configure", and a test of a chosen mode.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/session.h"
#include "runtime/video_mode.h"

namespace lumio::config {

inline constexpr std::string_view kDirectXDownloadAddress =
    "https://www.microsoft.com/download/details.aspx?id=35";
inline constexpr std::string_view kNoDirectXNotice =
    "PLEASE NOTE: On the fly resolution changing is not supported on this system. To get support for this "
    "feature you must have Microsofts DirectX extensions installed. You can download the DirectX extensions "
    "(for free) from: ";
inline constexpr std::string_view kDefaultModeText = "Default";

class VideoModePage {
public:
    VideoModePage(ConfigSession& session, VideoModeSystem& system);
    ~VideoModePage() { session_.forgetTestFinished(listener_); }
    VideoModePage(const VideoModePage&) = delete;
    VideoModePage& operator=(const VideoModePage&) = delete;

    // Page creation. Without the exclusive path (DirectDraw) for the sheet's
    // window the page only shows why.
    void init(WindowNumber sheet);
    bool available() const { return available_; }
    std::string notice() const;

    const std::vector<DisplayDevice>& devices() const { return devices_; }
    std::size_t device() const { return device_; }
    const std::vector<DisplayMode>& modes() const { return modes_; }
    std::vector<std::string> modeTexts() const;
    std::optional<std::size_t> selectedMode() const { return selected_; }
    // "Default mode for device:" and "Run screen saver in:".
    const std::string& desktopModeText() const { return desktopText_; }
    std::string runModeText() const;

    void chooseDevice(std::size_t index);
    void chooseMode(std::size_t index);
    // "-->   Set   -->": the chosen mode becomes the device's.
    void set();
    // "&Clear (use default mode)".
    void clear();
    // "&Test Video Mode Settings": the chosen mode is stored and the current
    // display tried out full screen. When the test ends, the mode stored
    // before it comes back (with none before, the tested one stays).
    void test();
    void autoConfigure();
    // The desktop's mode changed (WM_DISPLAYCHANGE).
    void desktopChanged(uint32_t bitsPerPixel, int width, int height);
    void activated() { session_.activated(); }
    void help() { session_.openHelpTopic(help_code::videoMode); }

private:
    std::string currentDevice() const;
    void fillModes();
    void putBackModeBeforeTest();

    ConfigSession& session_;
    VideoModeSystem& system_;
    bool available_ = false;
    std::vector<DisplayDevice> devices_;
    std::size_t device_ = 0;
    std::vector<DisplayMode> modes_;
    std::optional<std::size_t> selected_;
    std::string desktopText_;
    // The mode stored before a test, to be put back when it ends.
    bool testPending_ = false;
    std::optional<DisplayMode> beforeTest_;
    std::string testedDevice_;
    int listener_ = 0;
};

} // namespace lumio::config
