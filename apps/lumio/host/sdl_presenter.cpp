/*
 * Keeps one texture of the last frame's size and refills it whole for each frame; a failure at any
 * step answers false before anything is shown.
 */
#include "apps/lumio/host/sdl_presenter.h"

#include "gfx/present.h"

namespace lumio {

SdlPresenter::~SdlPresenter() {
    // The renderer is borrowed and must outlive this object: destroying it frees its textures too.
    if (texture_) SDL_DestroyTexture(texture_);
}

bool SdlPresenter::ensureTexture(int width, int height) {
    if (texture_ && width == width_ && height == height_) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    // XRGB8888: the byte order the presentation kernels write.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    // A failed creation leaves a null texture, so the next frame tries again.
    width_ = texture_ ? width : 0;
    height_ = texture_ ? height : 0;
    return texture_ != nullptr;
}

bool SdlPresenter::upload(const gfx::Surface& frame, const gfx::ColourTable& colours) {
    if (!renderer_ || frame.empty() || !ensureTexture(frame.width(), frame.height())) return false;
    void* pixels = nullptr;
    int pitch = 0;
    // Locked memory is write-only, its old contents undefined: every pixel must be written.
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
    gfx::expandFrame(frame, static_cast<uint32_t*>(pixels), pitch, colours);
    SDL_UnlockTexture(texture_);
    return true;
}

bool SdlPresenter::present(const gfx::Surface& frame, const gfx::ColourTable& colours) {
    if (!upload(frame, colours)) return false;
    if (SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) return false;
    SDL_RenderPresent(renderer_);
    return true;
}

} // namespace lumio
