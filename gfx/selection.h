#pragma once
#include <optional>

#include "gfx/painter.h"

// Drawing objects and clips selected for one scope. Whatever way the scope is
// left (an early return included), the painter gets back what it had before:
// for a painter nobody has changed, the stock objects (BLACK_PEN, WHITE_BRUSH)
// and no clip. Over a null painter (a module running without a frame, as in
// the configuration program) they do nothing.
namespace lumio::gfx {

// A pen, brush or font selected until the end of the scope:
//   gfx::ScopedPen pen(ctx.dc, gfx::CreatePen(gfx::PenStyle::Solid, width, colour));
template <class Object> class ScopedSelection {
public:
    // Unnamed, the selection would end at once: the attribute makes that a warning.
    [[nodiscard]] ScopedSelection(Painter* dc, const Object& object) : dc_(dc) {
        if (dc_) previous_ = dc_->SelectObject(object);
    }
    [[nodiscard]] ScopedSelection(Painter& dc, const Object& object) : ScopedSelection(&dc, object) {}
    ~ScopedSelection() {
        if (dc_) dc_->SelectObject(previous_);
    }
    ScopedSelection(const ScopedSelection&) = delete;
    ScopedSelection& operator=(const ScopedSelection&) = delete;

    // What comes back at the end of the scope.
    const Object& previous() const { return previous_; }

private:
    Painter* dc_;
    Object previous_{};
};

using ScopedPen = ScopedSelection<Pen>;
using ScopedBrush = ScopedSelection<Brush>;
using ScopedFont = ScopedSelection<Font>;

// The clip in effect when the scope began, selected again when it ends; in
// between, narrow it with intersect() or any of the painter's clip calls:
//   gfx::ScopedClip clip(dc);
//   if (clipTiles) clip.intersect(tile.left, tile.top, tile.right, tile.bottom);
class ScopedClip {
public:
    [[nodiscard]] explicit ScopedClip(Painter* dc) : dc_(dc) {
        if (const Region* clip = dc_ ? dc_->selectedClip() : nullptr) previous_ = *clip;
    }
    [[nodiscard]] explicit ScopedClip(Painter& dc) : ScopedClip(&dc) {}
    ~ScopedClip() {
        if (dc_) dc_->SelectClipRgn(previous_ ? &*previous_ : nullptr);
    }
    ScopedClip(const ScopedClip&) = delete;
    ScopedClip& operator=(const ScopedClip&) = delete;

    // IntersectClipRect: [left, right) x [top, bottom).
    void intersect(int left, int top, int right, int bottom) {
        if (dc_) dc_->IntersectClipRect(left, top, right, bottom);
    }

private:
    Painter* dc_;
    std::optional<Region> previous_; // none: the whole surface
};

} // namespace lumio::gfx
