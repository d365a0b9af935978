#pragma once
// The Windows answers to what the configuration pages ask: message boxes
// owned by the sheet, window timers, the saver processes of previews and
// tests, and the help file.
#include <windows.h>

#include <string>

#include "config/config_host.h"

namespace lumio::scr {

// A window's timer with a fixed number (1, 666, 667 as the pages use them).
class WindowTimer final : public config::ViewTimer {
public:
    WindowTimer(HWND window, UINT_PTR id) : window_(window), id_(id) {}
    void start(uint32_t ms) override { SetTimer(window_, id_, ms, nullptr); }
    void stop() override { KillTimer(window_, id_); }
    UINT_PTR id() const { return id_; }

private:
    HWND window_;
    UINT_PTR id_;
};

inline config::PreviewPlace placeOf(HWND window) {
    return static_cast<config::PreviewPlace>(reinterpret_cast<uintptr_t>(window));
}
inline HWND windowOf(config::PreviewPlace place) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(place)); }

// The help file: the Windows folder's "CorvHelp.CHM".
std::string helpFilePath();

class SheetHost final : public config::ConfigHost {
public:
    // Message boxes are owned by this window once the sheet exists.
    void setOwner(HWND owner) { owner_ = owner; }

    bool askYesNo(std::string_view text, std::string_view caption, config::QuestionIcon icon) override;
    void beep() override { MessageBeep(0); }
    void showMessage(std::string_view text, std::string_view caption) override;
    void sleep(uint32_t ms) override { Sleep(ms); }
    std::unique_ptr<config::SaverProcess> startPreview(config::PreviewPlace place) override;
    std::unique_ptr<config::SaverProcess> startFullScreen() override;
    void openHelp(std::string_view topicPath) override;
    bool runCommand(const std::string& command) override;

private:
    HWND owner_ = nullptr;
};

} // namespace lumio::scr
