#pragma once
// The live preview of `lumio settings`: the interactive preview docked inside
// the settings window. A saver run of this process (its own display, loaded
// from "Preview" whenever a page publishes a change) draws into memory; the
// main thread puts each new picture into an SDL texture that the window
// shows. Where LUMIO.SCR starts a second saver process in a window of its
// own, this runs in-process: the run reaches the settings only through the
// settings files and the shared block, as a second process would.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "config/config_host.h"
#include "config/interactive_preview.h"
#include "gfx/surface.h"
#include "platform/presenter.h"
#include "platform/shared_block.h"
#include "runtime/display_run.h"
#include "runtime/store_link.h"
#include "store/display.h"

namespace lumio::app {

// The place the page models name for the pane.
inline constexpr config::PreviewPlace kPanePlace = 1;

class PreviewPane final : public config::PreviewWindowView, private RunHost, private Presenter {
public:
    PreviewPane(SDL_Renderer* renderer, SharedBlock block, config::InteractivePreview& model);
    ~PreviewPane() override;
    PreviewPane(const PreviewPane&) = delete;
    PreviewPane& operator=(const PreviewPane&) = delete;

    // Main thread: the picture's size in pixels; a change restarts the saver
    // (the model's restart after a resize).
    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // A saver in the pane, the one running there before ended; none when it
    // cannot start.
    std::unique_ptr<config::SaverProcess> startSaver();
    bool saverRunning() const { return run_ != nullptr; }
    // Main thread: the newest picture into the texture; answers whether there was one.
    bool upload();
    SDL_Texture* texture() const { return texture_; }
    // How many pictures reached the texture, for the window's title line.
    uint64_t pictures() const { return pictures_; }

    // ---- config::PreviewWindowView: the pane is always there; "opening" it
    // starts its saver, "closing" it ends it.
    bool create() override;
    void destroy() override { stopSaver(); }
    config::PreviewPlace place() override { return kPanePlace; }
    config::WindowPlacement placement() override { return {}; }
    void applyPlacement(const config::WindowPlacement&) override {}
    void show(uint32_t) override {}
    void setTopMost(bool) override {}
    std::vector<config::ScreenRect> monitors() override { return {}; }
    void closeSaverChild() override { stopSaver(); }
    void disableSaverChild() override {}
    void sendKeyToSaver(bool, uint32_t, uint64_t) override {}
    void update() override {}
    bool keepsPlacement() const override { return false; }

private:
    class Handle;

    void stopSaver();
    // ---- Presenter, on the run's threads under its frame lock.
    bool present(const gfx::Surface& frame, const gfx::ColourTable& colours, PresentChanges changes) override;
    double refreshIntervalMs() const override { return 1000.0 / 60; }

    SDL_Renderer* renderer_;
    SharedBlock block_;
    config::InteractivePreview& model_;
    int width_ = 0, height_ = 0;
    SDL_Texture* texture_ = nullptr;
    // The saver's own display: the one being edited is the pages'.
    Display display_;
    StoreLink store_{display_};
    std::unique_ptr<gfx::Surface> frame_;
    std::unique_ptr<DisplayRun> run_;
    uint32_t generation_ = 0; // of the saver running now
    uint64_t pictures_ = 0;

    // Shared with the run's threads.
    std::mutex mutex_;
    std::vector<uint32_t> pixels_;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    uint32_t pictureGeneration_ = 0; // the run these pixels are for
    bool fresh_ = false;
    std::atomic<uint32_t> presented_{0}; // the last run that showed a picture
};

} // namespace lumio::app
