#pragma once
// Where the mouse pointer is, for the modules that follow it. Each host
// answers in the saver window's client coordinates, which are the frame's
// pixels: (0, 0) is its top-left pixel; a pointer left of or above the window
// reads negative, one right of or below it past the frame's size.
#include <atomic>
#include <cstdint>
#include <optional>

#include "gfx/geometry.h"

namespace lumio {

// Asked from the display thread; implementations answer from any thread.
class Pointer {
public:
    virtual ~Pointer() = default;
    // None when no position is known (no mouse, or none seen yet).
    virtual std::optional<gfx::Point> position() const = 0;
};

// A position that never moves: headless renders stay the same on every run.
class FixedPointer final : public Pointer {
public:
    explicit FixedPointer(gfx::Point at) : at_(at) {}
    std::optional<gfx::Point> position() const override { return at_; }

private:
    gfx::Point at_;
};

// The latest position one thread has seen (the one that receives the mouse
// events), for others to read: both coordinates travel in one atomic, so a
// reader never gets x of one movement and y of another.
class TrackedPointer final : public Pointer {
public:
    void moveTo(gfx::Point at) {
        const uint64_t packed = uint64_t{static_cast<uint32_t>(at.x)} << 32 | static_cast<uint32_t>(at.y);
        packed_.store(packed, std::memory_order_relaxed);
        known_.store(true, std::memory_order_release);
    }
    std::optional<gfx::Point> position() const override {
        if (!known_.load(std::memory_order_acquire)) return std::nullopt;
        const uint64_t packed = packed_.load(std::memory_order_relaxed);
        return gfx::Point{static_cast<int32_t>(static_cast<uint32_t>(packed >> 32)),
                          static_cast<int32_t>(static_cast<uint32_t>(packed))};
    }

private:
    std::atomic<uint64_t> packed_{0};
    std::atomic<bool> known_{false};
};

} // namespace lumio
