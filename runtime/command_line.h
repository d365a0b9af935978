#pragma once
// How one start of the program decides its role, from the command line and its
// own file name. Pure text handling, shared by every platform's entry.
#include <cstdint>
#include <string_view>

namespace lumio {

enum class RunRole {
    Configure,      // nothing, or "C" (optionally ":" and an owner window)
    Saver,          // "S": full screen
    Preview,        // "P" or "L" with a host window
    PasswordChange, // "A" with a window
    Invalid,        // any other letter: the process ends with kExitInvalid
};

struct CommandLineRole {
    RunRole role = RunRole::Configure;
    char letter = 0;          // the choosing letter, upper case; 0 when nothing chose
    bool hasWindow = false;   // digits followed the letter (or "C:")
    uint64_t window = 0;      // the decimal window handle; saturates instead of wrapping
};

// Exit codes of the process.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitInvalid = -1;  // bad letter, preview host not a window, "A" unsupported
inline constexpr int kExitException = 43; // the saver window's guard caught a failure

// The part after the program's own name: a quoted name is skipped to its
// closing quote, an unquoted one to the first blank, then blanks are skipped.
std::string_view argumentsAfterProgramName(std::string_view commandLine);

// Reads the role from the arguments (not the whole command line): blanks, "-"
// and "/" are skipped and the first other character chooses, in either case.
CommandLineRole parseRole(std::string_view arguments);

// The saver closes like a preview whenever "/P" or "/L" appears anywhere in the
// command line, in either case, also inside a file argument.
bool isPreviewRun(std::string_view commandLine);

// The program runs as its installer when its own file name contains "setup.exe"
// in any case.
bool isSetupRun(std::string_view moduleFileName);

// The candidates for a display file argument: the command line split at blanks
// into at most four words (no quoting); the fourth word first, then the third.
// When neither names a file, everything after the role argument, without one
// pair of surrounding quotes: the shell's "/S %1" hands over a path with
// blanks unquoted, which the words alone would cut apart. Any may be empty.
struct DisplayFileCandidates {
    std::string_view fourth;
    std::string_view third;
    std::string_view rest;
};
DisplayFileCandidates displayFileCandidates(std::string_view commandLine);

} // namespace lumio
