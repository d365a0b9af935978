#include "apps/lumio/host/sdl_beep.h"

#include <dlfcn.h>

#include <vector>

// ALSA's error handler: it takes printf-style arguments.
extern "C" {
static void lumioQuietAlsa(const char*, int, const char*, int, const char*, ...) {}
}

namespace lumio {

namespace {

// SDL tries ALSA when no sound server answers, and ALSA prints every step
// of its failure on standard error where there is no sound card. A missing
// output is no fault of the saver's: ALSA is told to keep quiet first (SDL
// loads the same library, which stays loaded for the process).
void quietAlsa() {
    static const bool done = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!alsa) return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(lumioQuietAlsa);
        return true;
    }();
    (void)done;
}

constexpr int kRate = 44100;
constexpr int16_t kLevel = 6000; // well below full scale: a hint, not an alarm
constexpr uint32_t kLongestToneMs = 2000;
} // namespace

bool SdlBeep::open() {
    if (tried_) return device_ != 0;
    tried_ = true;
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    rate_ = have.freq;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

SdlBeep::~SdlBeep() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlBeep::tone(uint32_t frequencyHz, uint32_t durationMs) {
    if (frequencyHz == 0 || durationMs == 0) return;
    std::lock_guard lock(mutex_);
    if (!open()) return;
    if (durationMs > kLongestToneMs) durationMs = kLongestToneMs;
    const auto count = static_cast<std::size_t>(static_cast<uint64_t>(rate_) * durationMs / 1000);
    // A sample is high in the first half of each period.
    std::vector<int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = (i * 2 * frequencyHz / static_cast<uint64_t>(rate_)) % 2 == 0 ? kLevel : static_cast<int16_t>(-kLevel);
    SDL_QueueAudio(device_, samples.data(), static_cast<uint32_t>(samples.size() * sizeof(int16_t)));
}

} // namespace lumio
