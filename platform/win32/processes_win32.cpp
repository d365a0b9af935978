/*
 * Starts the program a command string names, as a separate process that is not waited for.
 */
#include <windows.h>

#include "platform/files.h"
#include "platform/processes.h"

namespace lumio {

bool runProgramCommand(const std::string& command) {
    const ProgramCommand split = splitProgramCommand(command);
    const std::string program(split.program), arguments(split.arguments);
    // Checked before the start, so an empty name or a directory gives false without a process
    // call.
    if (program.empty() || !fileExists(program)) return false;
    std::string line = "\"" + program + "\"";
    if (!arguments.empty()) line += " " + arguments;

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Closing both handles does not end the program; keeping them would leak them on every start.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace lumio
