#pragma once
// The saver's own key codes: the vocabulary every host maps its window
// system's keys onto (SDL's on Linux, virtual keys on Windows) before it
// hands them to the run's hot keys.
#include <cstdint>

namespace lumio {

enum class Key : int32_t {
    Other = 0, // any key that is no hot key: it ends the saver
    Tab, Shift, Escape, Left, Right, Up, Down, Delete,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    I, S, T, W,
    Add,      // numeric keypad plus
    Subtract, // numeric keypad minus
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F11, F12,
};

} // namespace lumio
