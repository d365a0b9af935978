#pragma once
// The frame on an 8-bit screen with a PseudoColor visual, as on a 256-colour
// palette device: a colormap of our own with all 256 cells writable, frame
// value v is pixel v, and a palette step stores the 236 animated cells
// (XStoreColors) while the pixels on the screen stay as they are. The pixels
// are put only when the frame itself changed.
//
// SDL makes its windows on such a screen with its 8-bit TrueColor visual (it
// serves no palette visuals), so the picture is a child window of the PseudoColor
// visual covering the SDL window, which keeps the input (the child selects
// none, so everything reaches the SDL window). Plain Xlib on SDL's
// connection, main thread only; a connection of its own hears the child's
// exposures, which SDL would drop. The on-screen boxes are put over the
// frame in the static colours.
#include <SDL.h>

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/lumio/host/indexed_output.h"

namespace lumio {

// Whether windows `depth` bits deep on the display's screen show through a
// colormap of ours: 8 bits, and an 8-bit PseudoColor visual of 256 cells.
bool paletteDepth(::Display* display, int depth);

class XColormap final : public IndexedOutput {
public:
    // Null (and `error` filled) when the window's screen has no palette visual.
    static std::unique_ptr<XColormap> create(SDL_Window* window, std::string& error);
    ~XColormap() override;
    XColormap(const XColormap&) = delete;
    XColormap& operator=(const XColormap&) = delete;

    bool resize(int width, int height) override;
    void uploadFrame(const uint8_t* pixels, int stride) override;
    void uploadColours(const gfx::ColourTable& colours) override;
    // Kept as the nearest of the 20 static colours, whose cells never move
    // (the boxes are drawn in them), and put over every frame put.
    void setOverlays(std::span<const ScreenOverlay> overlays) override;
    void draw() override;
    void clear() override;
    void drawableSize(int& width, int& height) const override { width = height = 0; }
    // Whether part of the picture was exposed since the last call (it must
    // be put again).
    bool exposed() override;

private:
    XColormap() = default;
    struct Overlay {
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<char> pixels; // frame values
    };
    void storeCells(const gfx::ColourTable& colours, int first, int count);
    void freeImage();
    void put(char* pixels, int x, int y, int width, int height);

    ::Display* display_ = nullptr;
    ::Display* events_ = nullptr; // hears the picture's exposures
    Window parent_ = 0, picture_ = 0;
    Visual* visual_ = nullptr;
    Colormap colormap_ = 0;
    GC gc_ = nullptr;
    XImage* image_ = nullptr; // over pixels_
    std::vector<char> pixels_;
    std::vector<Overlay> overlays_;
    int width_ = 0, height_ = 0;
    bool framePending_ = false;
    bool staticStored_ = false;
};

} // namespace lumio
