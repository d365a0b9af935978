#include "apps/lumio/settings/preview_pane.h"

#include <cstring>

#include "gfx/present.h"
#include "platform/clock.h"

namespace lumio::app {

// The pane's saver as the page models see a preview process: asking it to
// close ends the run at once, and a saver that another start replaced has
// ended already.
class PreviewPane::Handle final : public config::SaverProcess {
public:
    Handle(PreviewPane& pane, uint32_t generation) : pane_(pane), generation_(generation) {}
    // Until the run has shown its first picture (it has read the display by
    // then), or `ms` passed.
    void waitUntilIdle(uint32_t ms) override {
        for (uint32_t waited = 0; waited < ms && !ended() && pane_.presented_.load() != generation_; waited += 5)
            SDL_Delay(5);
    }
    bool close(uint32_t) override {
        if (!ended()) pane_.stopSaver();
        return true;
    }
    void terminate() override { close(0); }
    bool ended() override { return !pane_.run_ || pane_.generation_ != generation_; }

private:
    PreviewPane& pane_;
    uint32_t generation_;
};

PreviewPane::PreviewPane(SDL_Renderer* renderer, SharedBlock block, config::InteractivePreview& model)
    : renderer_(renderer), block_(block), model_(model) {}

PreviewPane::~PreviewPane() {
    stopSaver();
    if (texture_) SDL_DestroyTexture(texture_);
}

void PreviewPane::resize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    if (model_.isOpen()) model_.sized();
}

bool PreviewPane::create() {
    // The window system's size message of a new window.
    model_.sized();
    return true;
}

std::unique_ptr<config::SaverProcess> PreviewPane::startSaver() {
    stopSaver();
    if (width_ <= 0 || height_ <= 0) return nullptr;
    {
        std::lock_guard lock(mutex_);
        pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
        pictureWidth_ = width_;
        pictureHeight_ = height_;
        pictureGeneration_ = generation_ + 1;
        fresh_ = true;
    }
    frame_ = std::make_unique<gfx::Surface>(width_, height_);
    ++generation_;
    run_ = std::make_unique<DisplayRun>(static_cast<RunHost&>(*this), static_cast<Presenter&>(*this), store_, *frame_,
                                        systemClock(), block_);
    run_->startDisplayThread();
    return std::make_unique<Handle>(*this, generation_);
}

void PreviewPane::stopSaver() {
    // The run's end waits for its threads (a display thread that does not
    // stop in time is waited for all the same: it draws into our frame).
    run_.reset();
    frame_.reset();
}

bool PreviewPane::present(const gfx::Surface& frame, const gfx::ColourTable& colours, PresentChanges) {
    std::lock_guard lock(mutex_);
    if (frame.width() != pictureWidth_ || frame.height() != pictureHeight_) return false;
    gfx::expandFrame(frame, pixels_.data(), static_cast<ptrdiff_t>(pictureWidth_) * 4, colours);
    fresh_ = true;
    presented_.store(pictureGeneration_);
    return true;
}

bool PreviewPane::upload() {
    std::lock_guard lock(mutex_);
    if (!fresh_ || pictureWidth_ <= 0 || pictureHeight_ <= 0) return false;
    int w = 0, h = 0;
    if (texture_ &&
        (SDL_QueryTexture(texture_, nullptr, nullptr, &w, &h) != 0 || w != pictureWidth_ || h != pictureHeight_)) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    if (!texture_) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, pictureWidth_,
                                     pictureHeight_);
        if (!texture_) return false;
    }
    fresh_ = false;
    SDL_UpdateTexture(texture_, nullptr, pixels_.data(), pictureWidth_ * 4);
    ++pictures_;
    return true;
}

} // namespace lumio::app
