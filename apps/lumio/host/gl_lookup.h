#pragma once
// The frame shown through OpenGL without expanding it on the processor: the
// 8-bit frame is a one-channel texture, uploaded only when it changed; the
// 256 colours are a 256 x 1 texture, uploaded at every palette step; a
// fragment shader looks each pixel's value up in the colours. The pixels are
// exactly those the presentation kernels write. Overlays (the on-screen
// boxes) are textures of their own, drawn over the frame by a second shader.
//
// Main thread only (SDL's rule for its windows and contexts).
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "apps/lumio/host/indexed_output.h"
#include "gfx/colour.h"

namespace lumio {

class GlLookup final : public IndexedOutput {
public:
    // A context on the window, which was made with SDL_WINDOW_OPENGL. Null
    // (and `error` filled) when there is no usable OpenGL 2 context.
    static std::unique_ptr<GlLookup> create(SDL_Window* window, std::string& error);
    ~GlLookup() override;
    GlLookup(const GlLookup&) = delete;
    GlLookup& operator=(const GlLookup&) = delete;

    // The driver's name for its renderer, and whether that is a software
    // rasteriser (which costs more than presenting into the window surface).
    const std::string& renderer() const { return renderer_; }
    bool software() const;

    // A frame texture of this size (kept while the size stays).
    bool resize(int width, int height) override;
    void uploadFrame(const uint8_t* pixels, int stride) override;
    void uploadColours(const gfx::ColourTable& colours) override;
    // Uploaded now; every draw puts them over the frame.
    void setOverlays(std::span<const ScreenOverlay> overlays) override;
    // Draws the frame over the whole drawable, the overlays over it, and swaps.
    void draw() override;
    void clear() override;
    void drawableSize(int& width, int& height) const override;

    struct Api; // the OpenGL entry points, loaded at run time

private:
    GlLookup() = default;
    bool build(std::string& error);
    unsigned linkProgram(const char* vertex, const char* fragment, std::string& error);
    void dropOverlays();

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<Api> gl_;
    std::string renderer_;
    unsigned program_ = 0, frameTexture_ = 0, colourTexture_ = 0;
    int width_ = 0, height_ = 0;
    // The overlays' shader, its placement uniform, and one texture per overlay
    // with its place in frame pixels.
    unsigned pictureProgram_ = 0;
    int placeUniform_ = -1;
    struct Picture {
        unsigned texture = 0;
        gfx::Rect place;
    };
    std::vector<Picture> pictures_;
};

} // namespace lumio
