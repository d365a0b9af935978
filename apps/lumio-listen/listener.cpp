/*
 * Carries sound from the capture through the analyser into the shared block, on one thread. Each
 * turn of the loop makes sure of the block first and the capture second, then reads once and
 * publishes the frames that read gave. A failed read clears `capturing_`, which sends the next
 * turn back to opening the capture, while a block once mapped is kept to the end. Waits between
 * tries watch the same stop conditions as the loop itself. The notices' state numbers decide
 * whether a condition is new enough to be said.
 */
#include "apps/lumio-listen/listener.h"

#include <optional>
#include <thread>
#include <vector>

#include "apps/lumio-listen/publish.h"
#include "base/version.h"

namespace lumio::listen {

namespace {

using Clock = std::chrono::steady_clock;
// The longest sleep between two looks at the stop conditions: a 2000 ms retry is waited out in
// about 40 slices.
constexpr std::chrono::milliseconds kStopCheck{50};
constexpr uint32_t kReadWaitMs = 100;
// Fewer clipped samples than this in one hop are a stray peak, not clipping.
constexpr uint32_t kClippedSamples = 2;

// The Capture topic's states: 0 nothing said yet, 1 hearing, then a status.
constexpr int kHearing = 1;
// The 2 keeps a status clear of "nothing said" and kHearing: a status of value 0 becomes state 2,
// so a change from one failure to another is said.
int captureState(CaptureStatus status) { return 2 + static_cast<int>(status); }
// The Block topic's: 0 nothing said, 1 had, then a refusal.
constexpr int kBlockHad = 1;

// Whole seconds, rounded down: 2000 ms gives "2 s", and so would 2500 ms.
std::string seconds(std::chrono::milliseconds d) { return std::to_string(d.count() / 1000) + " s"; }

std::string withDetail(std::string text, const std::string& detail) {
    if (!detail.empty()) text += " (" + detail + ")";
    return text;
}

std::string refusalText(SharedBlockRefusal why, const std::string& where) {
    std::string text;
    switch (why) {
    case SharedBlockRefusal::Incompatible:
        text = "the shared block " + where + " belongs to another program's version (its size or version differ)";
        break;
    case SharedBlockRefusal::Busy: text = "the shared block " + where + " is held locked by another program"; break;
    default: text = "the shared block " + where + " cannot be had"; break;
    }
    return text + "; trying again every " + seconds(kBlockRetry);
}

// `device` is the name kept from the last successful open. It stands in when the capture has no
// name now; with both empty the text speaks of "the sound output" alone.
std::string captureFailureText(CaptureStatus status, const CaptureSource& capture, std::string device) {
    if (!capture.deviceName().empty()) device = capture.deviceName();
    std::string text;
    switch (status) {
    case CaptureStatus::NoServer: text = "no sound server answers"; break;
    case CaptureStatus::NoDevice: text = "the sound server has no output device to listen to"; break;
    case CaptureStatus::Lost:
        text = device.empty() ? "the sound output went away" : "the sound output " + device + " went away";
        break;
    default: text = device.empty() ? "the sound output cannot be captured" : "the sound output " + device + " cannot be captured"; break;
    }
    return withDetail(text, capture.detail()) + "; trying again every " + seconds(kCaptureRetry);
}

// Keeps a reference to the setup, which must therefore outlive it.
class Loop {
public:
    explicit Loop(const ListenerSetup& setup) : s_(setup), notices_(setup.say) {}

    int run() {
        while (!stopped()) {
            // The block comes before the capture because openCapture() announces the publisher in
            // it. After a pause the turn starts over, so a stop during the wait is seen before
            // another try.
            if (!mapping_ && !openBlock()) {
                pause(kBlockRetry);
                continue;
            }
            if (!capturing_ && !openCapture()) {
                pause(kCaptureRetry);
                continue;
            }
            listenOnce();
        }
        if (capturing_) s_.capture->close();
        // Reached also when no block was ever had; stopPublishing() returns at once for a view
        // that is not valid.
        stopPublishing(block_);
        if (leaveAsked_) s_.say("a saver asked its companion to leave");
        return 0;
    }

private:
    // A saver's request is latched in `leaveAsked_`, so it holds even if the block's field changes
    // later, and run() can tell it from a signal. Only a companion looks at the field.
    bool stopped() {
        if (s_.stop && s_.stop->load() != 0) return true;
        if (s_.companion && block_.valid() && block_.companionExitRequest() != 0) leaveAsked_ = true;
        return leaveAsked_;
    }

    // Sleeps in short slices, so a stop never waits for a retry.
    void pause(std::chrono::milliseconds d) {
        const auto until = Clock::now() + d;
        while (!stopped() && Clock::now() < until) std::this_thread::sleep_for(kStopCheck);
    }

    bool openBlock() {
        SharedBlockRefusal why = SharedBlockRefusal::None;
        mapping_ = s_.openBlock(&why);
        if (!mapping_) {
            // A refusal of value 1 becomes state 3. The same refusal every 5 seconds is thus said
            // once, while a different one is said anew.
            notices_.say(Notices::Block, kBlockHad + 1 + static_cast<int>(why), refusalText(why, s_.blockWhere));
            return false;
        }
        block_ = sharedBlockView(*mapping_);
        // A block had at the first try is not worth a message; one had after a refusal is. The
        // set() below records the state in the quiet case too.
        if (notices_.state(Notices::Block) != 0)
            notices_.say(Notices::Block, kBlockHad, "the shared block " + s_.blockWhere + " can be had now");
        notices_.set(Notices::Block, kBlockHad);
        // Until we hear something, no saver follows levels a publisher that
        // was killed left behind (we are the session's one publisher).
        stopPublishing(block_);
        // A request to leave left from an earlier run is not for this one.
        if (s_.companion) block_.setCompanionExitRequest(0);
        return true;
    }

    bool openCapture() {
        const CaptureStatus status = s_.capture->open();
        if (status != CaptureStatus::Ok) {
            notices_.say(Notices::Capture, captureState(status), captureFailureText(status, *s_.capture, device_));
            return false;
        }
        capturing_ = true;
        device_ = s_.capture->deviceName();
        // The analyser is built for one sample rate, so another rate needs a new one; at the same
        // rate a reset is enough.
        if (!analyser_ || analyser_->sampleRate() != s_.capture->sampleRate())
            analyser_.emplace(s_.capture->sampleRate());
        else
            analyser_->reset();
        notices_.say(Notices::Capture, kHearing,
                     "hearing " + device_ + " (" + std::to_string(s_.capture->sampleRate()) + " Hz, " +
                         std::to_string(s_.capture->channels()) + " channels); publishing to " + s_.blockWhere);
        beginPublishing(block_, productVersion());
        // Starts the quiet gap here, so the time spent without a capture is not later pushed as
        // silence.
        lastData_ = Clock::now();
        silentSince_.reset();
        return true;
    }

    void listenOnce() {
        samples_.clear();
        const CaptureStatus status = s_.capture->read(samples_, kReadWaitMs);
        if (status != CaptureStatus::Ok) {
            s_.capture->close();
            capturing_ = false;
            stopPublishing(block_);
            // A new default output is followed at once, and named when heard.
            if (status == CaptureStatus::Moved) {
                // State 0 makes the next kHearing a change, so the new device is named even though
                // the last state was kHearing as well. There is no pause on this path.
                notices_.set(Notices::Capture, 0);
                return;
            }
            notices_.say(Notices::Capture, captureState(status), captureFailureText(status, *s_.capture, device_));
            pause(kCaptureRetry);
            return;
        }
        const auto now = Clock::now();
        std::span<const SoundFrame> frames;
        if (!samples_.empty()) {
            lastData_ = now;
            frames = analyser_->push(samples_, s_.capture->channels());
        } else if (now - lastData_ >= kQuietGap) {
            // Time without data becomes silence of the same length: 100 ms at 48000 Hz is 100000 *
            // 48000 / 1000000 = 4800 samples. Moving `lastData_` to now keeps the next gap from
            // counting this time again.
            const auto quiet = std::chrono::duration_cast<std::chrono::microseconds>(now - lastData_);
            lastData_ = now;
            frames = analyser_->pushSilence(static_cast<std::size_t>(quiet.count() * analyser_->sampleRate() / 1000000));
        }
        for (const SoundFrame& frame : frames) {
            publishFrame(block_, frame);
            // Signalled after the levels and the counter are written, so a reader that wakes finds
            // the new frame.
            signalNewFrame(*mapping_);
            watch(frame, now);
            if (s_.onFrame) s_.onFrame(frame);
        }
    }

    // Silence that lasts, and clipping, are said once each time they begin.
    void watch(const SoundFrame& frame, Clock::time_point now) {
        if (frame.peak < kSilentPeak) {
            if (!silentSince_) silentSince_ = now;
            if (now - *silentSince_ >= kSilenceNotice)
                notices_.say(Notices::Silence, 1,
                             "only silence on " + device_ + " (nothing plays, or it is muted): the levels stay at 0");
        } else {
            silentSince_.reset();
            // Said only if the silence was. State 2 also lets the next long silence, state 1, be
            // said again.
            if (notices_.state(Notices::Silence) == 1) notices_.say(Notices::Silence, 2, "hearing sound again on " + device_);
        }
        if (frame.clippedSamples >= kClippedSamples) {
            // Renewed by each clipping hop: clipping at 0 s and again at 8 s is forgotten at 18 s
            // at the earliest.
            lastClip_ = now;
            notices_.say(Notices::Clipping, 1, "the sound on " + device_ + " clips: its levels are limited to full scale");
        } else if (notices_.state(Notices::Clipping) == 1 && now - lastClip_ >= kClipQuiet) {
            notices_.set(Notices::Clipping, 0);
        }
    }

    const ListenerSetup& s_;
    Notices notices_;
    SharedBlockPtr mapping_;
    SharedBlock block_;
    bool capturing_ = false;
    bool leaveAsked_ = false;
    std::string device_;
    // Empty until the first capture opens, since the sample rate is not known before.
    std::optional<SoundAnalyser> analyser_;
    std::vector<float> samples_;
    Clock::time_point lastData_{}, lastClip_{};
    // When the present run of silent hops began; empty while there is sound.
    std::optional<Clock::time_point> silentSince_;
};

} // namespace

bool Notices::say(Topic topic, int state, std::string_view text) {
    // Only the state is compared, so a new text under an unchanged state is dropped.
    if (states_[topic] == state) return false;
    states_[topic] = state;
    if (out_) out_(text);
    return true;
}

int runListener(const ListenerSetup& setup) { return Loop(setup).run(); }

} // namespace lumio::listen
