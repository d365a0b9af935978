#pragma once
#include <atomic>
#include <cstdint>

namespace lumio {

// Milliseconds that wrap at 2^32, like GetTickCount, plus a sleep. Everything
// time-based in the core goes through this so runs can be replayed exactly.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t ticks() = 0;
    virtual void sleep(uint32_t ms) = 0;
};

// Real time: a monotonic clock, so wall-clock changes never stall a run.
class SteadyClock final : public Clock {
public:
    uint32_t ticks() override;
    void sleep(uint32_t ms) override;
};

// Time moves only when someone sleeps or advances it: the same inputs give the
// same run on every machine.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(uint32_t start = 0) : now_(start) {}
    uint32_t ticks() override { return now_.load(std::memory_order_relaxed); }
    void sleep(uint32_t ms) override { advance(ms); }
    void advance(uint32_t ms) { now_.fetch_add(ms, std::memory_order_relaxed); }
    void set(uint32_t t) { now_.store(t, std::memory_order_relaxed); }

private:
    std::atomic<uint32_t> now_;
};

SteadyClock& systemClock();

} // namespace lumio
