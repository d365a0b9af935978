// Plays generated sines into the sound server's default output, for the
// tests of lumio-listen (which start a server of their own and point
// PULSE_SERVER at it).
//   lumio-tone [--tone HZ AMP] [--left HZ AMP] [--right HZ AMP] [--seconds S]
// Each side plays the sum of the tones given for it (--tone: both sides),
// 48000 Hz stereo float, for S seconds (default 3600) or until ended.
// Prints "playing" once the server took the stream; exit 1 when it cannot.
#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr uint32_t kRate = 48000;
constexpr std::size_t kBlockFrames = kRate / 50;

struct Tone {
    double hz;
    float amplitude;
    bool left, right;
};

volatile sig_atomic_t g_stop = 0;
void onStop(int) { g_stop = 1; }

} // namespace

int main(int argc, char** argv) {
    std::vector<Tone> tones;
    double seconds = 3600;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool tone = !std::strcmp(a, "--tone"), left = !std::strcmp(a, "--left"), right = !std::strcmp(a, "--right");
        if ((tone || left || right) && i + 2 < argc) {
            tones.push_back({std::atof(argv[i + 1]), static_cast<float>(std::atof(argv[i + 2])), tone || left, tone || right});
            i += 2;
        } else if (!std::strcmp(a, "--seconds") && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "lumio-tone: bad argument %s\n", a);
            return 2;
        }
    }
    signal(SIGTERM, onStop);
    signal(SIGINT, onStop);
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kRate, 2};
    int error = 0;
    pa_simple* out = pa_simple_new(nullptr, "lumio-tone", PA_STREAM_PLAYBACK, nullptr, "tone", &spec, nullptr, nullptr, &error);
    if (!out) {
        std::fprintf(stderr, "lumio-tone: %s\n", pa_strerror(error));
        return 1;
    }
    std::printf("playing\n");
    std::fflush(stdout);
    std::vector<float> block(kBlockFrames * 2);
    const auto total = static_cast<uint64_t>(seconds * kRate);
    for (uint64_t frame = 0; frame < total && !g_stop; frame += kBlockFrames) {
        for (std::size_t i = 0; i < kBlockFrames; ++i) {
            const double t = static_cast<double>(frame + i) / kRate;
            float l = 0.0f, r = 0.0f;
            for (const Tone& tone : tones) {
                const auto s = static_cast<float>(tone.amplitude * std::sin(2.0 * std::numbers::pi * tone.hz * t));
                if (tone.left) l += s;
                if (tone.right) r += s;
            }
            block[2 * i] = l;
            block[2 * i + 1] = r;
        }
        if (pa_simple_write(out, block.data(), block.size() * sizeof(float), &error) < 0) {
            std::fprintf(stderr, "lumio-tone: %s\n", pa_strerror(error));
            pa_simple_free(out);
            return 1;
        }
    }
    pa_simple_free(out);
    return 0;
}
