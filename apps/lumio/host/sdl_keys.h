#pragma once
// SDL's key codes as the saver's keys: the hot keys by their meaning, every
// other key as Key::Other (which ends a full-screen run).
#include <SDL.h>

#include "platform/keys.h"

namespace lumio {

Key keyFromSdl(SDL_Keycode code);

} // namespace lumio
