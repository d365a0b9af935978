#pragma once
#include <algorithm>
#include <cstdint>

namespace lumio::gfx {

// Integer device coordinates: (0, 0) is the top-left pixel, y grows downward.
struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle whose right and bottom edges are exclusive, as GDI's RECT.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    Rect intersect(const Rect& o) const {
        Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
               std::min(bottom, o.bottom)};
        return r.empty() ? Rect{} : r;
    }
    // With left/right and top/bottom swapped where they came in reversed.
    Rect normalized() const {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right),
                std::max(top, bottom)};
    }
};

// A rectangle from an origin and extents that may be anywhere in int's range:
// kept within +-2^30 (so its width and height fit in int) and normalised.
inline Rect rectFrom(int x, int y, int w, int h) {
    auto c = [](int64_t v) { return int(std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30)); };
    return Rect{c(x), c(y), c(int64_t(x) + w), c(int64_t(y) + h)}.normalized();
}
// The same from two corners anywhere in int's range.
inline Rect clampedRect(int left, int top, int right, int bottom) {
    return rectFrom(left, top, int(std::clamp<int64_t>(int64_t(right) - left, INT32_MIN, INT32_MAX)),
                    int(std::clamp<int64_t>(int64_t(bottom) - top, INT32_MIN, INT32_MAX)));
}

} // namespace lumio::gfx
