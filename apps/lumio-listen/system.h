#pragma once
// What the publisher needs of its system besides the capture: the signals
// that end it, its text output, where its one-instance lock lives and its own
// path (system_posix.cpp, system_win32.cpp).
#include <atomic>
#include <string>
#include <string_view>

namespace lumio::listen {

// SIGTERM, SIGINT and SIGHUP (Windows: the console's close and break events)
// set `stop` to 1.
void watchStopSignals(std::atomic<int>& stop);

enum class Stream { Out, Err };
// Writes text unchanged; nothing when the stream is closed.
void writeText(Stream stream, std::string_view text);
// Whether standard output is a terminal (the meter then redraws in place).
bool outputIsTerminal();

// The lock one publisher per user session holds while it runs.
std::string instanceLockPath();
// This program's own file, as the saver is to start it.
std::string programPath();

} // namespace lumio::listen
