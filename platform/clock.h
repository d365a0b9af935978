#pragma once
#include <atomic>
#include <cstdint>

namespace lumio {

// The local time of day as GetLocalTime gives it: hour 0..23, minute 0..59.
struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// The system's local time of day (platform/posix, platform/win32).
TimeOfDay localTimeOfDay();

// Milliseconds that wrap at 2^32, like GetTickCount, plus a sleep. Everything
// time-based in the core goes through this so runs can be replayed exactly.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t ticks() = 0;
    virtual void sleep(uint32_t ms) = 0;
    // The wall clock's time of day: the system's, unless a replayed run keeps its own.
    virtual TimeOfDay timeOfDay() { return localTimeOfDay(); }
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
    // Tick 0 is midnight, so a replay shows the same time of day everywhere.
    TimeOfDay timeOfDay() override { return timeOfDayAt(ticks()); }
    static constexpr TimeOfDay timeOfDayAt(uint32_t ms) {
        const uint32_t minutes = ms / 60000u;
        return {static_cast<int>(minutes / 60u % 24u), static_cast<int>(minutes % 60u)};
    }

private:
    std::atomic<uint32_t> now_;
};

SteadyClock& systemClock();

} // namespace lumio
