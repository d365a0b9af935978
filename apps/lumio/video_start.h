#pragma once
// What every window of `lumio` needs first: SDL's video on X11 (or Wayland
// alone), and the shared block, each refused with a message that says why.
#include <memory>

#include "platform/shared_block.h"
#include "platform/shared_memory.h"

namespace lumio::app {

// SDL's video for as long as this lives.
struct SdlVideo {
    bool ok = false;
    // `allowSystemSaver`: only a full-screen saver keeps the system's own
    // saver away. The failure is said on standard error.
    explicit SdlVideo(bool allowSystemSaver);
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
};

// The block every saver, the settings and the sound publisher share; none
// (after a message on standard error) when it cannot be had.
SharedBlockPtr openSharedBlockOrSay();

} // namespace lumio::app
