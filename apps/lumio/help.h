#pragma once
// `lumio --help`, `lumio COMMAND --help` and `lumio help [COMMAND]`: every
// option with its default, and the exit codes.
#include <cstdio>
#include <string_view>

namespace lumio::app {

enum class HelpTopic { Saver, Render, List, Settings };

// The command a word names ("render", "list", "settings"; "" or "saver" for
// the saver).
// False for a word that names none.
bool helpTopicFor(std::string_view word, HelpTopic& topic);
void printHelp(HelpTopic topic, std::FILE* to);

} // namespace lumio::app
