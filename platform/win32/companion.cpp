#include "platform/win32/companion.h"

#include <string>

#include "base/strings.h"
#include "runtime/command_line.h"

namespace lumio::win32 {

namespace {

bool readCompanionCommand(std::string& command) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\AuralisPro", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    char buffer[kPathSize + 1] = {};
    DWORD size = kPathSize, type = 0;
    const LONG rc = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ) return false;
    buffer[size < kPathSize ? size : kPathSize] = '\0'; // registry strings need not be terminated
    command = buffer;
    return !command.empty();
}

bool isFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

bool launchCompanion(HWND window, bool withPlay) {
    std::string command;
    if (!readCompanionCommand(command)) return false;
    if (withPlay) {
        RECT r{};
        HDC screen = GetDC(nullptr);
        const int screenHeight = GetDeviceCaps(screen, VERTRES);
        ReleaseDC(nullptr, screen);
        if (!GetWindowRect(window, &r) || r.bottom != screenHeight) return false;
    }
    // The value names one program; it is started directly, never through a
    // shell or a search along the path. An unquoted path with blanks is taken
    // whole when it is a file.
    std::string program, arguments;
    if (command.front() != '"' && isFile(command)) {
        program = command;
    } else {
        const ProgramCommand split = splitProgramCommand(command);
        program = std::string(split.program);
        arguments = std::string(split.arguments);
    }
    if (program.empty() || !isFile(program)) return false;
    if (withPlay) arguments += arguments.empty() ? "/PPLAY" : " /PPLAY";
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

} // namespace lumio::win32
