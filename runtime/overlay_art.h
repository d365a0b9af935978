#pragma once
// How an overlay box looks where the system's own windows do not draw it
// (Linux, and rendered frames): its text measured and laid out as the
// Windows boxes lay theirs out, and its picture in either style.
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/colour.h"
#include "gfx/geometry.h"
#include "gfx/surface.h"
#include "runtime/overlays.h"

namespace lumio {

struct Dib;

// The box's texture ("MESSAGETEXTURE") as top-down blue-green-red bytes; an
// empty one paints white.
struct OverlayTexture {
    int width = 0, height = 0;
    std::vector<uint8_t> bgr;
};
// A 24-bit BMP picture as such a texture; empty for any other picture.
OverlayTexture overlayTextureFrom(const Dib& picture);

// The extent of a text in the overlay font: the widest line by the lines'
// count of cell heights (as DrawText's DT_CALCRECT without word breaks).
gfx::Size measureOverlayText(std::string_view text);

// A box in 32-bit XRGB pixels, rows from the top.
struct OverlayPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};
OverlayPicture overlayPicture(OverlayStyle style, gfx::Size size, std::string_view text,
                              const OverlayTexture& texture);

// The panel style in frame values, drawn at `origin` into an 8-bit surface:
// only static colours (greys, black and white), which the palette never
// moves. Parts outside the surface are left out.
void drawOverlayPanel(gfx::Surface& target, gfx::Point origin, gfx::Size size, std::string_view text);

// The window side of an OverlaySet where the boxes are pictures put over a
// picture of our own (Linux's window, rendered frames) rather than windows:
// it runs the set's steps with views of its own, as the windows' 100 ms
// timer would, and keeps each box's place, size and text.
class OverlayBoxes {
public:
    explicit OverlayBoxes(OverlayTexture texture = {});
    // What the set calls from the display thread for a step at once.
    void wake() { woken_.store(true); }
    // The set's step for every box when kOverlayStepMs have passed since the
    // last or a wake came; answers whether what is shown changed.
    bool stepWhenDue(OverlaySet& set, uint32_t now);
    bool anyShown() const;
    // The boxes shown, their pictures made as needed (valid until the next step).
    struct Shown {
        OverlaySet::Box box;
        gfx::Point origin;
        const OverlayPicture* picture = nullptr;
    };
    std::vector<Shown> shown();
    // Draws the boxes shown into an 8-bit frame in the panel style.
    void drawPanels(gfx::Surface& frame) const;

private:
    bool step(OverlaySet& set, uint32_t now);

    struct Box final : OverlayView {
        gfx::Size measureText(std::string_view text) override { return measureOverlayText(text); }
        void hide() override;
        void show(std::optional<gfx::Point> origin, gfx::Size size, const std::string& text) override;
        bool shown = false, changed = false;
        OverlayStyle style = OverlayStyle::Textured;
        gfx::Point origin;
        gfx::Size size;
        std::string text;
        OverlayPicture picture; // made when first put over a picture
    };
    OverlayTexture texture_;
    std::array<Box, OverlaySet::kBoxCount> boxes_;
    std::atomic<bool> woken_{false};
    std::optional<uint32_t> lastStep_;
};

} // namespace lumio
