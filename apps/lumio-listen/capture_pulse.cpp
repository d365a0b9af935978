// Capture on Linux: the monitor source of the default sink, through
// PulseAudio's asynchronous API on a main loop of our own, which PipeWire's
// PulseAudio server serves as well. The loop runs only inside open() and
// read(), each bounded in time, so a stop is never kept waiting by the server.
#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstring>

#include "apps/lumio-listen/capture.h"

namespace lumio::listen {

namespace {

using Clock = std::chrono::steady_clock;
// open() turns this into one deadline that connecting, both queries and starting the stream share,
// so the waits add up to about five seconds, not five for each step.
constexpr std::chrono::milliseconds kConnectTimeout{5000};
// The server hands samples over about every 20 ms.
constexpr uint32_t kFragmentsPerSecond = 50;
constexpr int kChannels = 2;

// The static callbacks get the object as their user pointer and run while the loop is dispatched,
// that is, on the thread that is inside open() or read(). They leave results in the fields, and
// the waiting code tests those fields, so no lock is needed as long as one thread uses the object.
class PulseCapture final : public CaptureSource {
public:
    ~PulseCapture() override { close(); }

    CaptureStatus open() override {
        close();
        detail_.clear();
        sink_.clear();
        monitor_.clear();
        loop_ = pa_mainloop_new();
        if (!loop_) return CaptureStatus::NoServer;
        context_ = pa_context_new(pa_mainloop_get_api(loop_), "lumio-listen");
        if (!context_) return fail(CaptureStatus::NoServer);
        // Never start a server: only one that runs is listened to.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return fail(CaptureStatus::NoServer);
        const auto deadline = Clock::now() + kConnectTimeout;
        // Settled also covers a connection that failed, so the state must still be compared with
        // READY after the wait.
        if (!runUntil(deadline, [&] { return contextSettled(); }) || pa_context_get_state(context_) != PA_CONTEXT_READY)
            return fail(CaptureStatus::NoServer);

        // The default output and its monitor.
        if (!query(deadline, pa_context_get_server_info(context_, &PulseCapture::onServerInfo, this)) || sink_.empty())
            return fail(CaptureStatus::NoDevice);
        // The sink's name from the first answer is the key for the second, which fills monitor_,
        // description_ and rate_. Both names were cleared at the top, so an empty one here means
        // the server gave none, not a leftover of an earlier open.
        if (!query(deadline, pa_context_get_sink_info_by_name(context_, sink_.c_str(), &PulseCapture::onSinkInfo, this)) ||
            monitor_.empty())
            return fail(CaptureStatus::NoDevice);

        // A new default output is followed: the server says when it changes.
        pa_context_set_subscribe_callback(context_, &PulseCapture::onEvent, this);
        if (pa_operation* op = pa_context_subscribe(context_, PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr))
            pa_operation_unref(op);

        // The stream takes the sink's own rate but a fixed two channels, whatever the sink has;
        // the server converts. channels() can therefore answer a constant.
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, rate_, kChannels};
        stream_ = pa_stream_new(context_, "lumio-listen", &spec, nullptr);
        if (!stream_) return fail(CaptureStatus::Refused);
        pa_stream_set_read_callback(stream_, &PulseCapture::onReadable, this);
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        // In bytes: at 48000 Hz a stereo float frame has 8 bytes and a fragment 48000 / 50 = 960
        // frames, so 7680 bytes.
        attr.fragsize = static_cast<uint32_t>(pa_frame_size(&spec) * (rate_ / kFragmentsPerSecond));
        // DONT_MOVE keeps the server from carrying the stream over to another source. A new
        // default output is reported as Moved instead, and the next open() reads its rate and name
        // afresh.
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
        if (pa_stream_connect_record(stream_, monitor_.c_str(), &attr, flags) < 0) return fail(CaptureStatus::Refused);
        if (!runUntil(deadline, [&] { return pa_stream_get_state(stream_) != PA_STREAM_CREATING &&
                                             pa_stream_get_state(stream_) != PA_STREAM_UNCONNECTED; }) ||
            pa_stream_get_state(stream_) != PA_STREAM_READY)
            return fail(CaptureStatus::Refused);
        moved_ = false;
        return CaptureStatus::Ok;
    }

    CaptureStatus read(std::vector<float>& samples, uint32_t waitMs) override {
        if (!stream_) return CaptureStatus::Lost;
        // onReadable appends to the caller's vector through this pointer. It is valid for this
        // call alone and must be null again before returning.
        into_ = &samples;
        const std::size_t before = samples.size();
        const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
        // The result is not needed: running out of time without samples is Ok. Once moved_ is set
        // the wait ends at once, and each further read answers Moved until a new open().
        runUntil(deadline, [&] { return samples.size() > before || broken() || moved_; });
        into_ = nullptr;
        if (broken()) {
            detail_ = pa_strerror(pa_context_errno(context_));
            return CaptureStatus::Lost;
        }
        return moved_ ? CaptureStatus::Moved : CaptureStatus::Ok;
    }

    // Also cleans up after an open() that stopped halfway, since each pointer is tested and then
    // nulled. The stream goes before its context and the context before the loop that serves both;
    // callbacks are removed first so that disconnecting cannot call into this object. The names
    // and detail_ stay, for deviceName() and detail() after a failure.
    void close() override {
        if (stream_) {
            pa_stream_set_read_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
        if (context_) {
            pa_context_set_subscribe_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
        if (loop_) {
            pa_mainloop_free(loop_);
            loop_ = nullptr;
        }
    }

    uint32_t sampleRate() const override { return rate_; }
    int channels() const override { return kChannels; }
    std::string deviceName() const override {
        return monitor_.empty() ? std::string() : "\"" + description_ + "\" (" + monitor_ + ")";
    }
    std::string detail() const override { return detail_; }

private:
    CaptureStatus fail(CaptureStatus status) {
        // The error must be read before close() gives up the context that holds it.
        if (context_ && detail_.empty()) detail_ = pa_strerror(pa_context_errno(context_));
        close();
        return status;
    }

    bool contextSettled() const {
        const pa_context_state_t s = pa_context_get_state(context_);
        return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
    }
    bool broken() const {
        return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) || !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_));
    }

    // Runs the loop until `done` or the deadline; answers `done`.
    template <typename Done>
    bool runUntil(Clock::time_point deadline, Done done) {
        // The condition is tested before the clock, so one that already holds succeeds even past
        // the deadline. Each pass waits at most for the time that remains, in microseconds as the
        // loop expects.
        while (!done()) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            if (pa_mainloop_prepare(loop_, static_cast<int>(left)) < 0 || pa_mainloop_poll(loop_) < 0 ||
                pa_mainloop_dispatch(loop_) < 0)
                return done();
        }
        return true;
    }

    // Waits for a query's answer (its callback has filled our fields).
    bool query(Clock::time_point deadline, pa_operation* op) {
        if (!op) return false;
        // A cancelled operation also stops running, hence the check of the context below. True
        // means answered, not found: callers still test the field that the callback filled.
        const bool answered = runUntil(deadline, [&] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; });
        pa_operation_unref(op);
        return answered && PA_CONTEXT_IS_GOOD(pa_context_get_state(context_));
    }

    static void onServerInfo(pa_context*, const pa_server_info* info, void* self) {
        auto& c = *static_cast<PulseCapture*>(self);
        c.sink_ = info && info->default_sink_name ? info->default_sink_name : "";
    }
    static void onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self) {
        auto& c = *static_cast<PulseCapture*>(self);
        // The server calls once for the sink and once more to end the list, without info. An
        // unknown name brings just the end, and monitor_ stays empty.
        if (eol != 0 || !info) return;
        c.monitor_ = info->monitor_source_name ? info->monitor_source_name : "";
        c.description_ = info->description ? info->description : info->name;
        c.rate_ = info->sample_spec.rate;
    }
    // The server changed: has the default output?
    static void onEvent(pa_context* context, pa_subscription_event_type_t, uint32_t, void* self) {
        // The event does not say what changed, so the default sink is asked for again and
        // onDefaultNow compares the names.
        if (pa_operation* op = pa_context_get_server_info(context, &PulseCapture::onDefaultNow, self)) pa_operation_unref(op);
    }
    static void onDefaultNow(pa_context*, const pa_server_info* info, void* self) {
        auto& c = *static_cast<PulseCapture*>(self);
        const char* sink = info && info->default_sink_name ? info->default_sink_name : "";
        if (c.sink_ != sink) c.moved_ = true;
    }
    static void onReadable(pa_stream* stream, size_t, void* self) {
        auto& c = *static_cast<PulseCapture*>(self);
        const void* data = nullptr;
        std::size_t bytes = 0;
        // Peeking does not consume: each fragment must be dropped before the next can be seen.
        // Zero bytes means there is nothing to drop. Without a reader (into_ null) fragments are
        // discarded.
        while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
            if (c.into_) {
                const std::size_t count = bytes / sizeof(float);
                const std::size_t at = c.into_->size();
                c.into_->resize(at + count, 0.0f); // a hole in the stream (data null) is silence
                if (data) std::memcpy(c.into_->data() + at, data, count * sizeof(float));
            }
            pa_stream_drop(stream);
        }
    }

    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::vector<float>* into_ = nullptr;
    std::string sink_, monitor_, description_, detail_;
    uint32_t rate_ = 48000;
    bool moved_ = false;
};

} // namespace

std::unique_ptr<CaptureSource> makeCaptureSource() { return std::make_unique<PulseCapture>(); }

} // namespace lumio::listen
