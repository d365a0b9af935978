#pragma once
// The publisher's loop: the shared block and the capture opened (and opened
// again, at a slow pace, while they cannot be had), each frame analysed and
// published, and what goes wrong said once.
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "apps/lumio-listen/analysis.h"
#include "apps/lumio-listen/capture.h"
#include "platform/shared_memory.h"

namespace lumio::listen {

// How often what failed is tried again.
inline constexpr std::chrono::milliseconds kCaptureRetry{2000};
inline constexpr std::chrono::milliseconds kBlockRetry{5000};
// A device that delivers nothing for this long is taken to play silence
// (WASAPI loopback sends no packets while nothing plays).
inline constexpr std::chrono::milliseconds kQuietGap{100};
// Silence is said once it has lasted this long; clipping is said again only
// after this long without.
inline constexpr std::chrono::milliseconds kSilenceNotice{10000};
inline constexpr std::chrono::milliseconds kClipQuiet{10000};
// A hop is silent when no sample reaches this (-80 dB).
inline constexpr float kSilentPeak = 1e-4f;

// Says each thing once: a topic's message is printed when its state
// changes, and not again while the state stays.
class Notices {
public:
    enum Topic { Block, Capture, Silence, Clipping, kTopics };
    explicit Notices(std::function<void(std::string_view)> out) : out_(std::move(out)) {}
    // Prints `text` unless `state` is what the topic last said; answers whether it printed.
    bool say(Topic topic, int state, std::string_view text);
    // The topic's state without a word (a condition that ended quietly).
    void set(Topic topic, int state) { states_[topic] = state; }
    int state(Topic topic) const { return states_[topic]; }

private:
    std::function<void(std::string_view)> out_;
    std::array<int, kTopics> states_{};
};

struct ListenerSetup {
    CaptureSource* capture = nullptr;
    // Opens the block (openSharedBlock outside tests).
    std::function<SharedBlockPtr(SharedBlockRefusal*)> openBlock;
    std::string blockWhere;                           // for messages
    std::function<void(std::string_view)> say;        // one message, without the program's name
    std::function<void(const SoundFrame&)> onFrame;   // each published frame (the meter), may be empty
    const std::atomic<int>* stop = nullptr;           // set by a signal
    // Started by a saver as its companion: leaves when a saver asks it to
    // (the block's `companionExitRequest`).
    bool companion = false;
};

// Runs until `stop` is set or, as a companion, until a saver asks it to
// leave. Answers the exit code: 0.
int runListener(const ListenerSetup& setup);

} // namespace lumio::listen
