#pragma once
// Starting another program from a command line registered in the settings
// (the companion player's): exactly the program the command names, never
// through a shell, a search along the path, or guesses at where a blank ends
// the program's name.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumio {

// A registered command line split into the program it names and the rest: a
// quoted first word is the program, otherwise the text up to the first blank.
struct ProgramCommand {
    std::string_view program;
    std::string_view arguments;
};
ProgramCommand splitProgramCommand(std::string_view command);
// The arguments as separate words, where a program gets them so (Linux):
// blanks part them, double quotes hold blanks inside one and are dropped.
std::vector<std::string> splitArgumentWords(std::string_view arguments);

// Runs a command line; answers whether a process was started. Tests stand in
// their own for the platform's runProgramCommand.
using CommandRunner = std::function<bool(const std::string& command)>;

// Starts the program that splitProgramCommand finds, with the rest as its
// arguments; false when that names no existing file or the start fails.
// The started program lives on its own: nothing waits for its end. Built per
// system (platform/win32: CreateProcessA; platform/posix: fork and exec,
// with the signal mask and the session of its own).
bool runProgramCommand(const std::string& command);

} // namespace lumio
