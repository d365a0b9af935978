/*
 * Reads the command line that starts the program: which role it asks for, which window handle
 * comes with it and which words may name a display file. parseRole works on the text that
 * argumentsAfterProgramName leaves, while isPreviewRun and displayFileCandidates take the whole
 * line. Nothing here keeps state.
 */
#include "runtime/command_line.h"

#include <limits>

#include "base/strings.h"

namespace lumio {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits up to the first non-digit. Too many digits saturate, so an
// absurd handle stays "not a window" instead of wrapping onto a real one.
bool readDecimal(std::string_view s, uint64_t& value) {
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    value = 0;
    std::size_t i = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        const uint64_t digit = static_cast<uint64_t>(s[i] - '0');
        // The test comes before the multiplication, which could already wrap. Once at kMax the
        // value stays there, as kMax exceeds the limit for each further digit.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return i > 0;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Cuts at blanks only, quotes included in the word; at the end of the text it gives an empty word.
std::string_view nextWord(std::string_view& rest) {
    rest = skipCommandLineBlanks(rest);
    std::size_t n = 0;
    while (n < rest.size() && !isCommandLineBlank(rest[n])) ++n;
    std::string_view word = rest.substr(0, n);
    rest.remove_prefix(n);
    return word;
}

} // namespace

std::string_view argumentsAfterProgramName(std::string_view commandLine) {
    std::size_t i = 0;
    if (!commandLine.empty() && commandLine[0] == '"') {
        i = commandLine.find('"', 1);
        // A quote that is never closed takes the whole line as the program name, leaving no
        // arguments.
        i = i == std::string_view::npos ? commandLine.size() : i + 1;
    } else {
        while (i < commandLine.size() && !isCommandLineBlank(commandLine[i])) ++i;
    }
    return skipCommandLineBlanks(commandLine.substr(i));
}

CommandLineRole parseRole(std::string_view arguments) {
    std::size_t i = 0;
    while (i < arguments.size() && (isCommandLineBlank(arguments[i]) || arguments[i] == '-' || arguments[i] == '/')) ++i;
    CommandLineRole r;
    if (i == arguments.size()) return r; // nothing: configuration without an owner
    // Only this letter decides the role, so "/s", "-S" and "saver" all mean Saver.
    r.letter = upper(arguments[i]);
    std::string_view after = arguments.substr(i + 1);
    switch (r.letter) {
    case 'C':
        r.role = RunRole::Configure;
        // The handle must follow a colon directly: "/c:1234" has a window, "/c 1234" has none.
        if (!after.empty() && after[0] == ':') r.hasWindow = readDecimal(after.substr(1), r.window);
        break;
    case 'S':
        r.role = RunRole::Saver;
        break;
    case 'P':
    case 'L':
        r.role = RunRole::Preview;
        // Blanks before the handle are optional here: "/p 1234" and "/p1234" read the same.
        r.hasWindow = readDecimal(skipCommandLineBlanks(after), r.window);
        break;
    case 'A':
        r.role = RunRole::PasswordChange;
        r.hasWindow = readDecimal(skipCommandLineBlanks(after), r.window);
        break;
    default:
        r.role = RunRole::Invalid;
        break;
    }
    return r;
}

// Searches the whole line, program path included, and only for the slash forms in either case.
bool isPreviewRun(std::string_view commandLine) {
    const std::string up = toUpperAscii(commandLine);
    return up.find("/P") != std::string::npos || up.find("/L") != std::string::npos;
}

bool isSetupRun(std::string_view moduleFileName) {
    return toUpperAscii(moduleFileName).find("SETUP.EXE") != std::string::npos;
}

// For `lumio.scr /s "My Show"` the third word is `"My`, the fourth `Show"`, and the rest `My
// Show`.
DisplayFileCandidates displayFileCandidates(std::string_view commandLine) {
    std::string_view rest = commandLine;
    nextWord(rest);
    nextWord(rest);
    DisplayFileCandidates c;
    c.third = nextWord(rest);
    c.fourth = nextWord(rest);
    std::string_view whole = argumentsAfterProgramName(commandLine);
    nextWord(whole);
    whole = skipCommandLineBlanks(whole);
    while (!whole.empty() && isCommandLineBlank(whole.back())) whole.remove_suffix(1);
    // The size check keeps a lone quote, which is both front and back, from being stripped as a
    // pair.
    if (whole.size() >= 2 && whole.front() == '"' && whole.back() == '"') whole = whole.substr(1, whole.size() - 2);
    c.rest = whole;
    return c;
}

} // namespace lumio
