#include "apps/lumio/video_start.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "apps/lumio/ending.h"
#include "apps/lumio/exit_codes.h"
#include "apps/lumio/host/x_errors.h"

namespace lumio::app {

SdlVideo::SdlVideo(bool allowSystemSaver) {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, allowSystemSaver ? "1" : "0");
    // The signals are ours (Ending); SDL would only turn them into events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A screen someone can see: SDL would otherwise fall back to drawing
    // off screen when there is none.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool waylandOnly = wayland && *wayland && !std::getenv("DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, waylandOnly ? "wayland" : "x11");
    ok = SDL_Init(SDL_INIT_VIDEO) == 0;
    // A busy X server (a session still starting, many clients connecting at
    // once) can refuse a connection for a moment: two more tries.
    const char* display = std::getenv("DISPLAY");
    for (int wait : {100, 400}) {
        if (ok || !display || !*display) break;
        SDL_Delay(static_cast<Uint32>(wait));
        ok = SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    if (!ok) {
        const std::string why = display && *display ? std::string(SDL_GetError()) + " on DISPLAY=" + display
                                                    : std::string("DISPLAY is not set");
        std::fprintf(stderr,
                     "lumio: no video device (%s).\n"
                     "Start it where an X display is reachable (DISPLAY), or render frames to PNG files:\n"
                     "  lumio render --size 640x480 --frames 100 --every 10 --seed 1 --out DIR\n",
                     why.c_str());
        return;
    }
    // Over SDL's own: an X error must never end or hang the process.
    installXErrorHandlers([] { endNow(kExitNoVideo); });
}

SdlVideo::~SdlVideo() {
    if (ok) SDL_Quit();
}

SharedBlockPtr openSharedBlockOrSay() {
    SharedBlockRefusal why = SharedBlockRefusal::None;
    SharedBlockPtr mapping = openSharedBlock(&why);
    if (!mapping) {
        const std::string where = sharedBlockWhere();
        const char* reason = why == SharedBlockRefusal::Busy
                                 ? "another program keeps it locked"
                                 : why == SharedBlockRefusal::Incompatible ? "another program's version holds it"
                                                                           : "it cannot be opened";
        std::fprintf(stderr, "lumio: the shared block %s cannot be had: %s\n", where.c_str(), reason);
    }
    return mapping;
}

} // namespace lumio::app
