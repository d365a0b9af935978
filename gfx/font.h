#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/geometry.h"
#include "gfx/region.h"

namespace lumio::gfx {

// Font bytes come from the platform: the core never opens system folders
// itself. Linux registers Liberation Sans as "Arial", Windows the system's
// Arial from its Fonts folder. Faces are matched case-insensitively. False
// when the bytes are no font (nothing is registered then).
bool registerFontBytes(std::string_view face, std::shared_ptr<const std::vector<uint8_t>> ttf);
// Reads a TrueType file and registers it; false when it cannot be read or parsed.
bool registerFontFile(std::string_view face, const std::string& path);

// A TrueType face at one size, like a logical font from CreateFont with only
// the height and face given. Height < 0 is the character (em) height in pixels,
// as -MulDiv(points, 96, 72) gives; height > 0 is the cell height (ascent +
// descent); 0 picks 16 pixels. An unknown face falls back to the first
// registered one; with nothing registered the font is invalid() and draws nothing.
class Font {
public:
    Font() = default;
    Font(std::string_view face, int height);

    bool valid() const { return face_ != nullptr; }
    // Cell metrics in whole pixels (tmAscent, tmDescent, tmHeight).
    int ascent() const { return ascent_; }
    int descent() const { return descent_; }
    int height() const { return ascent_ + descent_; }

    // Width (sum of the rounded advances, no kerning) and cell height, as
    // GetTextExtentPoint32.
    Size textExtent(std::string_view text) const;
    // The glyph outlines of the text with the cell's top-left corner at (x, y),
    // as closed figures (quadratic curves flattened), to fill with Alternate or
    // Winding, clip with or stroke.
    std::vector<std::vector<Region::PointF>> outline(int x, int y, std::string_view text) const;

    struct Face; // the parsed TrueType file

private:
    std::shared_ptr<const Face> face_;
    float scale_ = 0;
    int ascent_ = 0;
    int descent_ = 0;
};

// GDI's MulDiv: a * b / c rounded half away from zero; -1 when c is 0.
int mulDiv(int a, int b, int c);

} // namespace lumio::gfx
