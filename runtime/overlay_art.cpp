#include "runtime/overlay_art.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "gfx/painter.h"
#include "gfx/selection.h"
#include "images/dib.h"
#include "runtime/textured_bevel.h"

namespace lumio {

namespace {

// The faces Windows draws the boxes with: measured in Arial at 10 points,
// painted in the stock variable-pitch font, whose cell is 13 pixels high.
constexpr std::string_view kOverlayFace = "Arial";
constexpr int kPaintFontHeight = 13;

// The panel's frame values: the 3-D greys of the static colours.
constexpr uint8_t kPanelBlack = 0, kPanelFace = 7, kPanelShadow = 248, kPanelHighlight = 255;
// The etched line sits this far inside the raised edge.
constexpr int kEtchInset = 4;

// Made at each use: the faces are registered at the program's start, after
// which a font is cheap to make.
gfx::Font measureFont() { return gfx::Font(kOverlayFace, kOverlayFontHeight); }
gfx::Font paintFont() { return gfx::Font(kOverlayFace, kPaintFontHeight); }

// Calls f(line) for each "\n"-separated line.
template <typename F>
void forEachLine(std::string_view text, F&& f) {
    while (true) {
        const std::size_t end = text.find('\n');
        f(text.substr(0, end));
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
    }
}

gfx::Size extentIn(const gfx::Font& font, std::string_view text) {
    gfx::Size s{0, 0};
    forEachLine(text, [&](std::string_view line) {
        s.cx = std::max(s.cx, font.textExtent(line).cx);
        s.cy += font.height();
    });
    return s;
}

// The text as the boxes paint it, in box coordinates from `origin`: measured
// inside the box less its margin, a rectangle of that size centred on the
// box, each line centred in it.
void drawText(gfx::Painter& painter, gfx::Point origin, gfx::Size box, std::string_view text, gfx::Colour colour) {
    const gfx::Font font = paintFont();
    const gfx::Size extent = extentIn(font, text);
    const int left = box.cx / 2 - (extent.cx / 2 + 1), right = box.cx / 2 + extent.cx / 2 + 1;
    int y = origin.y + box.cy / 2 - (extent.cy / 2 + 1);
    gfx::ScopedFont selected(painter, font);
    painter.SetTextColor(colour);
    forEachLine(text, [&](std::string_view line) {
        painter.TextOutA(origin.x + left + (right - left - font.textExtent(line).cx) / 2, y, line);
        y += font.height();
    });
}

// GDI's raised edge with its middle filled, an etched edge inside it, and
// black text.
void drawPanel(gfx::Painter& p, gfx::Point o, gfx::Size s, std::string_view text) {
    auto fill = [&](int x0, int y0, int x1, int y1, uint8_t v) {
        gfx::ScopedBrush brush(p, gfx::CreateSolidBrush(gfx::dibIndex(v)));
        if (x1 > x0 && y1 > y0) p.PatBlt(x0, y0, x1 - x0, y1 - y0, gfx::Rop::PatCopy);
    };
    // One edge ring: top and left in `lit`, bottom and right in `dark`.
    auto ring = [&](int x0, int y0, int x1, int y1, uint8_t lit, uint8_t dark) {
        fill(x0, y0, x1 - 1, y0 + 1, lit);
        fill(x0, y0, x0 + 1, y1 - 1, lit);
        fill(x0, y1 - 1, x1, y1, dark);
        fill(x1 - 1, y0, x1, y1, dark);
    };
    const int l = o.x, t = o.y, r = o.x + s.cx, b = o.y + s.cy;
    fill(l, t, r, b, kPanelFace);
    ring(l, t, r, b, kPanelFace, kPanelBlack);
    ring(l + 1, t + 1, r - 1, b - 1, kPanelHighlight, kPanelShadow);
    const int el = l + kEtchInset, et = t + kEtchInset, er = r - kEtchInset, eb = b - kEtchInset;
    if (er - el >= 4 && eb - et >= 4) {
        ring(el, et, er, eb, kPanelShadow, kPanelHighlight);
        ring(el + 1, et + 1, er - 1, eb - 1, kPanelHighlight, kPanelShadow);
    }
    gfx::ScopedClip clip(p);
    clip.intersect(l, t, r, b);
    drawText(p, o, s, text, gfx::dibIndex(kPanelBlack));
}

} // namespace

OverlayTexture overlayTextureFrom(const Dib& picture) {
    OverlayTexture t;
    if (picture.bitCount() != 24 || picture.width() <= 0 || picture.height() <= 0) return t;
    t.width = picture.width();
    t.height = picture.height();
    const auto rowBytes = static_cast<std::size_t>(t.width) * 3;
    t.bgr.resize(rowBytes * static_cast<std::size_t>(t.height));
    for (int y = 0; y < t.height; ++y)
        std::memcpy(t.bgr.data() + static_cast<std::size_t>(y) * rowBytes, picture.row(t.height - 1 - y), rowBytes);
    return t;
}

gfx::Size measureOverlayText(std::string_view text) { return extentIn(measureFont(), text); }

void drawOverlayPanel(gfx::Surface& target, gfx::Point origin, gfx::Size size, std::string_view text) {
    if (size.cx <= 0 || size.cy <= 0) return;
    gfx::Painter painter(target);
    drawPanel(painter, origin, size, text);
}

OverlayPicture overlayPicture(OverlayStyle style, gfx::Size size, std::string_view text,
                              const OverlayTexture& texture) {
    OverlayPicture out;
    if (size.cx <= 0 || size.cy <= 0) return out;
    out.width = size.cx;
    out.height = size.cy;
    out.pixels.resize(static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy));
    if (style == OverlayStyle::Panel) {
        gfx::Surface panel(size.cx, size.cy);
        drawOverlayPanel(panel, {0, 0}, size, text);
        const gfx::ColourTable colours = gfx::makeColourTable(std::array<gfx::PaletteEntry, gfx::kLogicalEntries>{});
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x)
                out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size.cx) + static_cast<std::size_t>(x)] =
                    colours[panel.at(x, y)];
        return out;
    }
    const BevelPicture bevel =
        makeTexturedBevel(texture.bgr, texture.width, texture.height, size.cx, size.cy, kOverlayTextureBand);
    // The text goes in as a mask, then takes the texture's text colour.
    gfx::Surface mask(size.cx, size.cy);
    gfx::Painter painter(mask);
    drawText(painter, {0, 0}, size, text, gfx::dibIndex(1));
    const uint32_t textColour = gfx::xrgb(bevel.textRed, bevel.textGreen, bevel.textBlue);
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(size.cx) + static_cast<std::size_t>(x);
            const uint8_t* px = &bevel.bgr[i * 3];
            out.pixels[i] = mask.at(x, y) ? textColour : gfx::xrgb(px[2], px[1], px[0]);
        }
    return out;
}

OverlayBoxes::OverlayBoxes(OverlayTexture texture) : texture_(std::move(texture)) {}

void OverlayBoxes::Box::hide() {
    shown = false;
    changed = true;
}

void OverlayBoxes::Box::show(std::optional<gfx::Point> at, gfx::Size boxSize, const std::string& boxText) {
    if (at) origin = *at;
    size = boxSize;
    text = boxText;
    picture = {};
    shown = changed = true;
}

bool OverlayBoxes::stepWhenDue(OverlaySet& set, uint32_t now) {
    if (!woken_.exchange(false) && lastStep_ && now - *lastStep_ < kOverlayStepMs) return false;
    lastStep_ = now;
    return step(set, now);
}

bool OverlayBoxes::step(OverlaySet& set, uint32_t now) {
    std::array<OverlayView*, OverlaySet::kBoxCount> views{};
    for (int b = 0; b < OverlaySet::kBoxCount; ++b) {
        Box& box = boxes_[static_cast<std::size_t>(b)];
        box.style = static_cast<OverlayStyle>(set.record(OverlaySet::Box(b)).style.load());
        views[static_cast<std::size_t>(b)] = &box;
    }
    set.step(views, now);
    bool changed = false;
    for (Box& box : boxes_) changed = std::exchange(box.changed, false) || changed;
    return changed;
}

bool OverlayBoxes::anyShown() const {
    return std::any_of(boxes_.begin(), boxes_.end(), [](const Box& b) { return b.shown; });
}

std::vector<OverlayBoxes::Shown> OverlayBoxes::shown() {
    std::vector<Shown> out;
    for (int b = 0; b < OverlaySet::kBoxCount; ++b) {
        Box& box = boxes_[static_cast<std::size_t>(b)];
        if (!box.shown) continue;
        if (box.picture.pixels.empty()) box.picture = overlayPicture(box.style, box.size, box.text, texture_);
        if (!box.picture.pixels.empty()) out.push_back({OverlaySet::Box(b), box.origin, &box.picture});
    }
    return out;
}

void OverlayBoxes::drawPanels(gfx::Surface& frame) const {
    for (const Box& box : boxes_)
        if (box.shown) drawOverlayPanel(frame, box.origin, box.size, box.text);
}

} // namespace lumio
