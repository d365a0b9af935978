#pragma once
// Where the publisher's samples come from: the monitor of the default output
// through PulseAudio's API (which PipeWire serves too) on Linux, WASAPI
// loopback capture of the default render device on Windows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumio::listen {

enum class CaptureStatus {
    Ok,
    NoServer, // no sound server (Linux), or no audio service (Windows)
    NoDevice, // the server has no output to listen to
    Lost,     // the device or the server went away while we listened
    Moved,    // the default output changed: open again to follow it
    Refused,  // the device would not be captured (its format, a failed start)
};

class CaptureSource {
public:
    virtual ~CaptureSource() = default;
    // Connects to the default output's monitor; on Ok, sampleRate(),
    // channels() and deviceName() describe it (the name also after a failed
    // open that got as far as finding the device; else empty).
    virtual CaptureStatus open() = 0;
    // Waits up to `waitMs` for samples and appends what came, interleaved
    // floats at full scale 1 (nothing at all is Ok: a device may deliver
    // nothing while nothing plays).
    virtual CaptureStatus read(std::vector<float>& samples, uint32_t waitMs) = 0;
    virtual void close() = 0;
    virtual uint32_t sampleRate() const = 0;
    virtual int channels() const = 0;
    virtual std::string deviceName() const = 0;
    // Why the last open or read failed, in the system's words (may be empty).
    virtual std::string detail() const = 0;
};

// This system's capture (capture_pulse.cpp, capture_wasapi.cpp).
std::unique_ptr<CaptureSource> makeCaptureSource();

} // namespace lumio::listen
