#pragma once
#include <SDL.h>

#include "platform/presenter.h"

namespace lumio {

// Presents into an SDL streaming texture: the frame is expanded through the
// colour table straight into the locked texture memory (no buffer between),
// then copied to the renderer, scaled to its output.
class SdlPresenter final : public Presenter {
public:
    explicit SdlPresenter(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SdlPresenter() override;
    SdlPresenter(const SdlPresenter&) = delete;
    SdlPresenter& operator=(const SdlPresenter&) = delete;

    bool present(const gfx::Surface& frame, const gfx::ColourTable& colours) override;
    // Expands into the texture without showing it (for tests and benchmarks).
    bool upload(const gfx::Surface& frame, const gfx::ColourTable& colours);
    SDL_Texture* texture() const { return texture_; }

private:
    bool ensureTexture(int width, int height);
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

} // namespace lumio
