// The publisher's system services on Windows. It is a window program (no
// console of its own, so a saver that starts it opens no console window over
// the screen); started from a console, it writes there, and what its starter
// handed over as standard output or error is used as it is.
#include <windows.h>

#include <array>

#include "apps/lumio-listen/system.h"

namespace lumio::listen {

namespace {

std::atomic<int>* g_stop = nullptr;

BOOL WINAPI onConsoleEvent(DWORD) {
    if (g_stop) g_stop->store(1);
    return TRUE;
}

// The handle a stream writes to: the one handed over, else the console of
// whoever started us (when there is one), else none.
HANDLE streamHandle(Stream stream) {
    static const std::array<HANDLE, 2> handles = [] {
        HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE), err = GetStdHandle(STD_ERROR_HANDLE);
        const bool handedOver = (out && out != INVALID_HANDLE_VALUE) || (err && err != INVALID_HANDLE_VALUE);
        if (!handedOver && AttachConsole(ATTACH_PARENT_PROCESS)) {
            out = err = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
        }
        // The meter's redraw uses the terminal's escapes.
        DWORD mode = 0;
        if (GetConsoleMode(out, &mode)) SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
        return std::array<HANDLE, 2>{out, err};
    }();
    return handles[stream == Stream::Out ? 0 : 1];
}

} // namespace

void watchStopSignals(std::atomic<int>& stop) {
    g_stop = &stop;
    streamHandle(Stream::Out); // attaches to the starter's console first
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void writeText(Stream stream, std::string_view text) {
    HANDLE h = streamHandle(stream);
    if (!h || h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

bool outputIsTerminal() {
    HANDLE h = streamHandle(Stream::Out);
    return h && h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_CHAR;
}

// One publisher per user: its lock in the user's temporary folder.
std::string instanceLockPath() {
    std::array<char, MAX_PATH + 1> folder{};
    const DWORD n = GetTempPathA(static_cast<DWORD>(folder.size()), folder.data());
    return (n > 0 && n < folder.size() ? std::string(folder.data(), n) : std::string(".\\")) + "lumio-listen.lock";
}

std::string programPath() {
    std::array<char, MAX_PATH + 1> path{};
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return n > 0 && n < path.size() ? std::string(path.data(), n) : std::string();
}

} // namespace lumio::listen
