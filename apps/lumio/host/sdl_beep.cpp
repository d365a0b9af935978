#include "apps/lumio/host/sdl_beep.h"

#include <vector>

namespace lumio {

namespace {
constexpr int kRate = 44100;
constexpr int16_t kLevel = 6000; // well below full scale: a hint, not an alarm
constexpr uint32_t kLongestToneMs = 2000;
} // namespace

bool SdlBeep::open() {
    if (tried_) return device_ != 0;
    tried_ = true;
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
