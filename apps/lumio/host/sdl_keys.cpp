#include "apps/lumio/host/sdl_keys.h"

#include <array>
#include <utility>

namespace lumio {

namespace {

// The keypad digits are keys of their own, not the digits 0..9, and F10 is the
// menu key: neither is a hot key, so they end a full-screen run.
constexpr std::array<std::pair<SDL_Keycode, Key>, 36> kKeys{{
    {SDLK_TAB, Key::Tab},
    {SDLK_LSHIFT, Key::Shift},
    {SDLK_RSHIFT, Key::Shift},
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_LEFT, Key::Left},
    {SDLK_RIGHT, Key::Right},
    {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},
    {SDLK_DELETE, Key::Delete},
    {SDLK_0, Key::Digit0},
    {SDLK_1, Key::Digit1},
    {SDLK_2, Key::Digit2},
    {SDLK_3, Key::Digit3},
    {SDLK_4, Key::Digit4},
    {SDLK_5, Key::Digit5},
    {SDLK_6, Key::Digit6},
    {SDLK_7, Key::Digit7},
    {SDLK_8, Key::Digit8},
    {SDLK_9, Key::Digit9},
    {SDLK_i, Key::I},
    {SDLK_s, Key::S},
    {SDLK_t, Key::T},
    {SDLK_w, Key::W},
    {SDLK_KP_PLUS, Key::Add},
    {SDLK_KP_MINUS, Key::Subtract},
    {SDLK_F1, Key::F1},
    {SDLK_F2, Key::F2},
    {SDLK_F3, Key::F3},
    {SDLK_F4, Key::F4},
    {SDLK_F5, Key::F5},
    {SDLK_F6, Key::F6},
    {SDLK_F7, Key::F7},
    {SDLK_F8, Key::F8},
    {SDLK_F9, Key::F9},
    {SDLK_F11, Key::F11},
    {SDLK_F12, Key::F12},
}};

} // namespace

Key keyFromSdl(SDL_Keycode code) {
    for (const auto& [sdl, key] : kKeys)
        if (sdl == code) return key;
    return Key::Other;
}

} // namespace lumio
