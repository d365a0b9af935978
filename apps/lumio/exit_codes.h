#pragma once

namespace lumio::app {

// Exit codes of every `lumio` command, one table so scripts can rely on them.
inline constexpr int kExitUsage = 2;     // bad arguments or size
inline constexpr int kExitNoDisplay = 3; // no such display or file
inline constexpr int kExitDamaged = 4;   // a damaged display file
inline constexpr int kExitWrite = 5;     // a frame or display file could not be written
inline constexpr int kExitNoVideo = 6;   // no screen to open a window on
inline constexpr int kExitNoBlock = 7;   // the shared block cannot be had
inline constexpr int kExitBusy = 8;      // another try-out of a display file runs

// The refusal of a second try-out while one runs.
inline constexpr const char* kTryOutRunning =
    "another display file is being tried out (as \"Testing Current Settings\"); try again when it ends";

} // namespace lumio::app
