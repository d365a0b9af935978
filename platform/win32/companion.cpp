/*
 * Starts an outside program from a registered command line and decides whether a companion player
 * may be asked to play. The shared lumio::launchCompanion gets both flags, and runProgramCommand
 * as the function that starts a process.
 */
#include "platform/win32/companion.h"

#include "platform/files.h"
#include "runtime/command_line.h"
#include "runtime/companion.h"

namespace lumio::win32 {

namespace {

bool reachesScreenBottom(HWND window) {
    RECT r{};
    if (!GetWindowRect(window, &r)) return false;
    HDC screen = GetDC(nullptr);
    const int height = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    // Exact match: on a screen 1080 high a bottom of 1080 passes, 1040 does not.
    return r.bottom == height;
}

} // namespace

bool runProgramCommand(const std::string& command) {
    const ProgramCommand split = splitProgramCommand(command);
    const std::string program(split.program), arguments(split.arguments);
    if (program.empty() || !fileExists(program)) return false;
    // Quoted so that a program path with blanks stays one argument.
    std::string line = "\"" + program + "\"";
    if (!arguments.empty()) line += " " + arguments;

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool launchCompanion(HWND window, bool withPlay) {
    return lumio::launchCompanion(withPlay, withPlay && reachesScreenBottom(window), runProgramCommand);
}

} // namespace lumio::win32
