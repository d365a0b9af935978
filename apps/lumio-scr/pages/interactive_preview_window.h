/*
 * Gives the preview model a real window to act on: the model's orders arrive through the
 * PreviewWindowView overrides, while messages from Windows enter at the static windowProc, whose
 * member counterpart handle needs no HWND. The window keeps a reference to the model, and its
 * nested timer keeps one back to the window, so the object has to stay at one address for as long
 * as it is used.
 */
#pragma once
// The interactive preview window of Windows ("InteractivePreviewClass",
// "Preview Window"): the window config::InteractivePreview decides over, with
// its textured frame on screens of 16 bits and more.
#include <windows.h>

#include <vector>

#include "config/interactive_preview.h"

namespace lumio::scr {

class InteractivePreviewWindow final : public config::PreviewWindowView {
public:
    InteractivePreviewWindow(HINSTANCE instance, config::InteractivePreview& model);
    ~InteractivePreviewWindow() override;
    // A copy would hold the same window handle, and its timer would still refer to the object it
    // was copied from.
    InteractivePreviewWindow(const InteractivePreviewWindow&) = delete;
    InteractivePreviewWindow& operator=(const InteractivePreviewWindow&) = delete;

    bool create() override;
    void destroy() override;
    config::PreviewPlace place() override;
    config::WindowPlacement placement() override;
    void applyPlacement(const config::WindowPlacement& p) override;
    void show(uint32_t showCommand) override;
    void setTopMost(bool on) override;
    std::vector<config::ScreenRect> monitors() override;
    void closeSaverChild() override;
    void disableSaverChild() override;
    void sendKeyToSaver(bool down, uint32_t key, uint64_t keyData) override;
    void update() override;

private:
    class RestartTimer final : public config::ViewTimer {
    public:
        explicit RestartTimer(InteractivePreviewWindow& w) : w_(w) {}
        void start(uint32_t ms) override;
        void stop() override;

    private:
        InteractivePreviewWindow& w_;
    };

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    HWND saverChild() const;
    LRESULT hitTest(LPARAM lp);
    void paintFrame();
    void showMenu();

    HINSTANCE instance_;
    // Held by reference and not owned, so the model has to outlive this window.
    config::InteractivePreview& model_;
    RestartTimer restartTimer_{*this};
    HWND window_ = nullptr;
    bool ownFrame_ = false;
    bool destroying_ = false;
    // The frame's texture as top-down blue-green-red pixels (none: white).
    std::vector<uint8_t> texture_;
    int textureWidth_ = 0, textureHeight_ = 0;
};

} // namespace lumio::scr
