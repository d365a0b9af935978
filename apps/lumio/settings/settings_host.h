#pragma once
// What the configuration pages ask of `lumio settings`: questions (answered
// in the window, see SettingsWindow), the error beep, timers that the
// window's loop fires, the live preview pane, a full-screen test as a second
// `lumio` and the companion's registered program.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "config/config_host.h"

namespace lumio::app {

class PreviewPane;

// A page's one-shot timer; the window's loop asks each frame whether it fell due.
class FrameTimer final : public config::ViewTimer {
public:
    void start(uint32_t ms) override;
    void stop() override { armed_ = false; }
    bool armed() const { return armed_; }
    // True once when the deadline passed (the page then stops or re-arms it).
    bool due() const;
    // Milliseconds until it falls due (0: now, or not armed).
    uint32_t remainingMs() const;

private:
    bool armed_ = false;
    uint32_t deadline_ = 0;
};

class SettingsHost final : public config::ConfigHost {
public:
    // A question in the window: Yes and No, or (`yesNo` false) OK alone.
    using Question = std::function<bool(std::string_view text, std::string_view caption, bool yesNo)>;
    using Notice = std::function<void(std::string text)>;
    SettingsHost(Question ask, Notice notice) : ask_(std::move(ask)), notice_(std::move(notice)) {}

    void setPane(PreviewPane* pane) { pane_ = pane; }

    bool askYesNo(std::string_view text, std::string_view caption, config::QuestionIcon icon) override;
    void beep() override;
    void showMessage(std::string_view text, std::string_view caption) override;
    void sleep(uint32_t ms) override;
    // Only the pane hosts a saver; other places (the Choose Display page's
    // quick preview frame of LUMIO.SCR) have none here.
    std::unique_ptr<config::SaverProcess> startPreview(config::PreviewPlace place) override;
    // This program again, `lumio --fullscreen`, showing "Active" (the test display).
    std::unique_ptr<config::SaverProcess> startFullScreen() override;
    // There is no help file on Linux: the window says where to look instead.
    void openHelp(std::string_view topicPath) override;
    bool runCommand(const std::string& command) override;

private:
    Question ask_;
    Notice notice_;
    PreviewPane* pane_ = nullptr;
};

} // namespace lumio::app
