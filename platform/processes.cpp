/*
 * Splits command lines by hand in two separate steps: program from rest, as views into the
 * caller's text, which must outlive them, then arguments into words that own their text.
 */
#include "platform/processes.h"

#include "base/strings.h"

namespace lumio {

ProgramCommand splitProgramCommand(std::string_view command) {
    command = skipCommandLineBlanks(command);
    ProgramCommand c;
    if (!command.empty() && command[0] == '"') {
        const std::size_t close = command.find('"', 1);
        if (close == std::string_view::npos) return c; // unbalanced: names nothing
        c.program = command.substr(1, close - 1);
        // `"C:\a b\p.exe" /s` gives the program C:\a b\p.exe and the arguments /s.
        c.arguments = skipCommandLineBlanks(command.substr(close + 1));
        return c;
    }
    std::size_t n = 0;
    while (n < command.size() && !isCommandLineBlank(command[n])) ++n;
    c.program = command.substr(0, n);
    c.arguments = skipCommandLineBlanks(command.substr(n));
    return c;
}

std::vector<std::string> splitArgumentWords(std::string_view arguments) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (const char c : arguments) {
        if (c == '"') {
            quoted = !quoted;
            // Set by the quote itself, so that "" yields an empty word instead of none.
            inWord = true;
        } else if (!quoted && isCommandLineBlank(c)) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank after it to push it; an unclosed quote also ends here.
    if (inWord) words.push_back(word);
    return words;
}

} // namespace lumio
