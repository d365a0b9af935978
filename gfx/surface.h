#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/checks.h"

namespace lumio::gfx {

// An 8-bit, top-down pixel surface: the frame, a sprite, an index bitmap or a
// capture. Row y starts at data() + y * stride(); rows are padded to a multiple
// of 4 bytes so a surface can back a DIB section without copying.
// A surface either owns its bytes or views memory someone else owns (a DIB
// section shared with a plug-in, a locked buffer); copies of a view view the
// same memory, copies of an owning surface own a copy.
class Surface {
public:
    Surface() = default;
    // Owned and zero-filled (black). Negative sizes give an empty surface.
    Surface(int width, int height)
        : width_(width > 0 && height > 0 ? width : 0), height_(width > 0 && height > 0 ? height : 0),
          stride_(strideFor(width_)), own_(size_t(stride_) * size_t(height_), 0), bits_(own_.data()) {}

    // A view of memory the caller owns and keeps alive (stride >= width).
    static Surface view(uint8_t* bits, int width, int height, int stride) {
        Surface s;
        if (bits && width > 0 && height > 0 && stride >= width) {
            s.width_ = width;
            s.height_ = height;
            s.stride_ = stride;
            s.bits_ = bits;
        }
        return s;
    }

    Surface(const Surface& o) { *this = o; }
    Surface& operator=(const Surface& o) {
        if (this == &o) return *this;
        width_ = o.width_;
        height_ = o.height_;
        stride_ = o.stride_;
        own_ = o.own_;
        bits_ = o.owns() ? own_.data() : o.bits_;
        return *this;
    }
    Surface(Surface&& o) noexcept { *this = std::move(o); }
    Surface& operator=(Surface&& o) noexcept {
        if (this == &o) return *this;
        const bool owned = o.owns();
        width_ = o.width_;
        height_ = o.height_;
        stride_ = o.stride_;
        own_ = std::move(o.own_);
        bits_ = owned ? own_.data() : o.bits_;
        o.width_ = o.height_ = o.stride_ = 0;
        o.own_.clear();
        o.bits_ = nullptr;
        return *this;
    }

    static constexpr int strideFor(int width) { return width > 0 ? (width + 3) & ~3 : 0; }

    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return stride_; }
    bool empty() const { return bits_ == nullptr; }
    bool owns() const { return !own_.empty() && bits_ == own_.data(); }

    uint8_t* data() { return bits_; }
    const uint8_t* data() const { return bits_; }
    // Row y of the surface (0 <= y < height()) and the pixel (x, y) on it. Code
    // that asks for one outside has a fault: the checks stop it at once.
    uint8_t* row(int y) {
        LUMIO_EXPECT(y >= 0 && y < height_);
        return bits_ + ptrdiff_t(y) * stride_;
    }
    const uint8_t* row(int y) const {
        LUMIO_EXPECT(y >= 0 && y < height_);
        return bits_ + ptrdiff_t(y) * stride_;
    }
    uint8_t& pixel(int x, int y) {
        LUMIO_EXPECT(x >= 0 && x < width_);
        return row(y)[x];
    }
    uint8_t pixel(int x, int y) const {
        LUMIO_EXPECT(x >= 0 && x < width_);
        return row(y)[x];
    }

    // For coordinates that may lie anywhere.
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // The value at (x, y); 0 (black) outside the surface.
    uint8_t at(int x, int y) const { return contains(x, y) ? pixel(x, y) : 0; }
    void set(int x, int y, uint8_t v) {
        if (contains(x, y)) pixel(x, y) = v;
    }
    void fill(uint8_t v) {
        for (int y = 0; y < height_; ++y) std::memset(row(y), v, size_t(width_));
    }

private:
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    std::vector<uint8_t> own_;
    uint8_t* bits_ = nullptr;
};

} // namespace lumio::gfx
