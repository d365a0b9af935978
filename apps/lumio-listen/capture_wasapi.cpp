// Capture on Windows: WASAPI loopback of the default render device (what
// the speakers play), in the device's shared-mode mix format, polled: the
// loopback stream sends no packets while nothing plays, which the listener
// takes as silence.
#include <windows.h>

#include <audioclient.h>
#include <mmdeviceapi.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "apps/lumio-listen/capture.h"

namespace lumio::listen {

namespace {

using Clock = std::chrono::steady_clock;
// The room for a late reader: at 48 kHz, 200 ms are 9600 frames that can wait between two calls of
// read().
constexpr REFERENCE_TIME kBufferDuration = 2000000; // 200 ms, in 100 ns units
constexpr DWORD kPollMs = 10;
// The check is made inside read(), so a new default device is noticed up to this much later, and
// not at all while nobody reads.
constexpr std::chrono::milliseconds kDefaultCheckEvery{2000};

// The sample formats of the mix (WAVEFORMATEXTENSIBLE's subformats).
constexpr GUID kSubtypePcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
constexpr GUID kSubtypeFloat = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
// PKEY_Device_FriendlyName.
constexpr PROPERTYKEY kFriendlyName = {{0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 14};

// Owns one reference to a COM object. Copying is deleted because two owners would release the same
// reference twice.
template <typename T>
class Com {
public:
    Com() = default;
    ~Com() { reset(); }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    void reset() {
        if (p_) p_->Release();
        p_ = nullptr;
    }
    T* operator->() const { return p_; }
    T* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For calls that hand back a new reference: the old one is released first, since the callee
    // overwrites the pointer.
    void** out() {
        reset();
        return reinterpret_cast<void**>(&p_);
    }

private:
    T* p_ = nullptr;
};

enum class Sample { Unsupported, Float32, Int16, Int24, Int32 };

std::string utf8(const wchar_t* text) {
    if (!text) return {};
    // With length -1 the count includes the closing zero: "abc" gives 4, so the string gets 3
    // characters. A count of 1 is an empty text, 0 a failure.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string out(static_cast<std::size_t>(n - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

// The system's answer in words where it is one we know.
std::string hresult(HRESULT hr) {
    switch (hr) {
    case HRESULT_FROM_WIN32(ERROR_NOT_FOUND): return "no render device";
    case AUDCLNT_E_DEVICE_INVALIDATED: return "the device was removed";
    case AUDCLNT_E_SERVICE_NOT_RUNNING: return "the audio service does not run";
    case AUDCLNT_E_WRONG_ENDPOINT_TYPE: return "this system offers no loopback capture of the device";
    case AUDCLNT_E_UNSUPPORTED_FORMAT: return "the device's format cannot be captured";
    case AUDCLNT_E_DEVICE_IN_USE: return "another program holds the device alone";
    default: break;
    }
    // Other codes are shown in hex, so E_FAIL reads "error 0x80004005".
    char text[32];
    std::snprintf(text, sizeof text, "error 0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

// Each interface is obtained from the one before it: enumerator, device, client, capture. COM is
// set up on the thread of the first successful open() and given up in the destructor, so the same
// thread must do both.
class WasapiCapture final : public CaptureSource {
public:
    ~WasapiCapture() override {
        // The interfaces must be released before COM is given up; the members' own destructors run
        // later and then find null pointers.
        close();
        if (comReady_) CoUninitialize();
    }

    CaptureStatus open() override {
        close();
        detail_.clear();
        name_.clear();
        // Set up once and kept over later opens, so that the destructor's single CoUninitialize
        // balances it.
        if (!comReady_) {
            const HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            if (FAILED(hr)) return fail(CaptureStatus::NoServer, hr);
            comReady_ = true;
        }
        HRESULT hr = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                      enumerator_.out());
        if (FAILED(hr)) return fail(CaptureStatus::NoServer, hr);
        hr = enumerator_->GetDefaultAudioEndpoint(eRender, eConsole, reinterpret_cast<IMMDevice**>(device_.out()));
        if (FAILED(hr)) return fail(CaptureStatus::NoDevice, hr);
        // defaultMoved() compares against this id, and friendlyName() falls back to it, so it must
        // be set before the name.
        deviceId_ = idOf(device_.get());
        name_ = friendlyName();
        hr = device_->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, client_.out());
        if (FAILED(hr)) return fail(CaptureStatus::Refused, hr);
        WAVEFORMATEX* format = nullptr;
        hr = client_->GetMixFormat(&format);
        if (FAILED(hr) || !format) return fail(CaptureStatus::Refused, hr);
        // append() needs these four after the format block is freed. The block itself must live
        // until Initialize has read it, and each path from here on frees it.
        sample_ = sampleOf(*format);
        rate_ = format->nSamplesPerSec;
        channels_ = format->nChannels;
        frameBytes_ = format->nBlockAlign;
        if (sample_ == Sample::Unsupported || channels_ < 1) {
            CoTaskMemFree(format);
            detail_ = "a mix format this program does not read";
            return fail(CaptureStatus::Refused, S_OK);
        }
        // The loopback flag is what lets a client of a render device be read. The device's own mix
        // format is passed back unchanged, so any conversion to float is left to append().
        hr = client_->Initialize(AUDCLNT_SHAREMODE_SHARED, AUDCLNT_STREAMFLAGS_LOOPBACK, kBufferDuration, 0, format,
                                 nullptr);
        CoTaskMemFree(format);
        if (FAILED(hr)) return fail(CaptureStatus::Refused, hr);
        hr = client_->GetService(__uuidof(IAudioCaptureClient), capture_.out());
        if (FAILED(hr)) return fail(CaptureStatus::Refused, hr);
        hr = client_->Start();
        if (FAILED(hr)) return fail(CaptureStatus::Refused, hr);
        nextDefaultCheck_ = Clock::now() + kDefaultCheckEvery;
        return CaptureStatus::Ok;
    }

    CaptureStatus read(std::vector<float>& samples, uint32_t waitMs) override {
        if (!capture_) return CaptureStatus::Lost;
        const std::size_t before = samples.size();
        const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
        // Each round empties the queue, looks at the default device when that is due, then returns
        // if anything came or time is up. The deadline is tested last, so a wait of 0 still
        // collects what is ready.
        for (;;) {
            UINT32 packet = 0;
            HRESULT hr = capture_->GetNextPacketSize(&packet);
            while (SUCCEEDED(hr) && packet > 0) {
                BYTE* data = nullptr;
                UINT32 frames = 0;
                DWORD flags = 0;
                hr = capture_->GetBuffer(&data, &frames, &flags, nullptr, nullptr);
                if (FAILED(hr)) break;
                // With the silent flag the buffer's contents do not count, so append() gets no
                // data and writes zeros. The frames are still released, or the next packet could
                // not be fetched.
                append(samples, (flags & AUDCLNT_BUFFERFLAGS_SILENT) ? nullptr : data, frames);
                capture_->ReleaseBuffer(frames);
                hr = capture_->GetNextPacketSize(&packet);
            }
            if (FAILED(hr)) {
                detail_ = hresult(hr);
                return CaptureStatus::Lost;
            }
            const auto now = Clock::now();
            if (now >= nextDefaultCheck_) {
                // Counted from now rather than from the missed time, so a long pause between reads
                // leads to one check, not a series. Samples gathered in this round stay in the
                // vector even when the answer is Moved.
                nextDefaultCheck_ = now + kDefaultCheckEvery;
                if (defaultMoved()) return CaptureStatus::Moved;
            }
            if (samples.size() > before || now >= deadline) return CaptureStatus::Ok;
            Sleep(kPollMs);
        }
    }

    // Stops the stream, then releases in the reverse order of open(). deviceId_, name_ and detail_
    // are kept for questions after a failure.
    void close() override {
        if (client_) client_->Stop();
        capture_.reset();
        client_.reset();
        device_.reset();
        enumerator_.reset();
    }

    uint32_t sampleRate() const override { return rate_; }
    int channels() const override { return channels_; }
    std::string deviceName() const override { return name_.empty() ? std::string() : "\"" + name_ + "\" (loopback)"; }
    std::string detail() const override { return detail_; }

private:
    CaptureStatus fail(CaptureStatus status, HRESULT hr) {
        // A text set beforehand wins, as with the unreadable mix format, which passes S_OK because
        // no call failed.
        if (detail_.empty() && FAILED(hr)) detail_ = hresult(hr);
        close();
        return status;
    }

    static Sample sampleOf(const WAVEFORMATEX& f) {
        GUID kind = f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT ? kSubtypeFloat : kSubtypePcm;
        WORD bits = f.wBitsPerSample;
        // 22 is the number of bytes the extensible form adds to WAVEFORMATEX. A shorter block has
        // no subformat to read and ends as Unsupported in the next branch.
        if (f.wFormatTag == WAVE_FORMAT_EXTENSIBLE && f.cbSize >= 22) {
            const auto& x = reinterpret_cast<const WAVEFORMATEXTENSIBLE&>(f);
            kind = x.SubFormat;
        } else if (f.wFormatTag != WAVE_FORMAT_PCM && f.wFormatTag != WAVE_FORMAT_IEEE_FLOAT) {
            return Sample::Unsupported;
        }
        if (IsEqualGUID(kind, kSubtypeFloat)) return bits == 32 ? Sample::Float32 : Sample::Unsupported;
        if (!IsEqualGUID(kind, kSubtypePcm)) return Sample::Unsupported;
        switch (bits) {
        case 16: return Sample::Int16;
        case 24: return Sample::Int24;
        case 32: return Sample::Int32;
        default: return Sample::Unsupported;
        }
    }

    // Frames of the mix format as floats; no data means silence.
    void append(std::vector<float>& samples, const BYTE* data, UINT32 frames) const {
        const std::size_t at = samples.size(), count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_);
        samples.resize(at + count, 0.0f);
        if (!data) return;
        float* out = samples.data() + at;
        // Taken from the frame size, not from the sample type: stereo 24-bit has 6 bytes a frame,
        // so 3 a sample.
        const std::size_t bytesPerSample = frameBytes_ / static_cast<std::size_t>(channels_);
        for (std::size_t i = 0; i < count; ++i) {
            const BYTE* p = data + i * bytesPerSample;
            switch (sample_) {
            case Sample::Float32: std::memcpy(&out[i], p, 4); break;
            case Sample::Int16: {
                int16_t v;
                std::memcpy(&v, p, 2);
                out[i] = static_cast<float>(v) / 32768.0f;
                break;
            }
            case Sample::Int24: {
                // The three bytes, lowest first, go to the top of the word so that the sample's
                // sign bit becomes the word's. Bytes 00 00 C0 give 0xC0000000, which is
                // -1073741824, and divided by 2^31 that is -0.5.
                const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                                       static_cast<uint32_t>(p[2]) << 24);
                out[i] = static_cast<float>(v) / 2147483648.0f;
                break;
            }
            case Sample::Int32: {
                int32_t v;
                std::memcpy(&v, p, 4);
                out[i] = static_cast<float>(v) / 2147483648.0f;
                break;
            }
            case Sample::Unsupported: break;
            }
        }
    }

    static std::wstring idOf(IMMDevice* device) {
        LPWSTR id = nullptr;
        // A failure gives an empty id, which differs from a known deviceId_ and so counts as
        // moved. The system allocates the text, so it is copied and then freed.
        if (!device || FAILED(device->GetId(&id)) || !id) return {};
        std::wstring out(id);
        CoTaskMemFree(id);
        return out;
    }

    std::string friendlyName() const {
        Com<IPropertyStore> props;
        std::string name;
        if (SUCCEEDED(device_->OpenPropertyStore(STGM_READ, reinterpret_cast<IPropertyStore**>(props.out())))) {
            PROPVARIANT v;
            PropVariantInit(&v);
            // pwszVal is valid just for this type of value, and it must be converted before
            // PropVariantClear frees it.
            if (SUCCEEDED(props->GetValue(kFriendlyName, &v)) && v.vt == VT_LPWSTR) name = utf8(v.pwszVal);
            PropVariantClear(&v);
        }
        return name.empty() ? utf8(deviceId_.c_str()) : name;
    }

    // Whether the default render device is another one now (or none).
    bool defaultMoved() {
        Com<IMMDevice> now;
        if (FAILED(enumerator_->GetDefaultAudioEndpoint(eRender, eConsole, reinterpret_cast<IMMDevice**>(now.out()))))
            return true;
        return idOf(now.get()) != deviceId_;
    }

    bool comReady_ = false;
    Com<IMMDeviceEnumerator> enumerator_;
    Com<IMMDevice> device_;
    Com<IAudioClient> client_;
    Com<IAudioCaptureClient> capture_;
    std::wstring deviceId_;
    std::string name_, detail_;
    // These four are placeholders until open() reads the mix format; append() relies on them
    // matching the running stream.
    Sample sample_ = Sample::Unsupported;
    uint32_t rate_ = 48000;
    int channels_ = 2;
    std::size_t frameBytes_ = 8;
    Clock::time_point nextDefaultCheck_{};
};

} // namespace

std::unique_ptr<CaptureSource> makeCaptureSource() { return std::make_unique<WasapiCapture>(); }

} // namespace lumio::listen
