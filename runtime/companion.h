#pragma once
// Starting the companion sound player, whose command its installer leaves as
// the default value of HKEY_LOCAL_MACHINE\Software\AuralisPro.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lumio {

inline constexpr std::string_view kCompanionKeyPath = "Software\\AuralisPro";
inline constexpr std::string_view kCompanionPlayArgument = " /PPLAY";
inline constexpr std::size_t kCompanionCommandMax = 260;

// The registered command (at most 260 characters), with " /PPLAY" appended
// when the player is to start playing; none when nothing is registered.
std::optional<std::string> companionCommand(bool withPlay);

// Runs a command line; answers whether a process was started. The platform
// supplies it (it starts exactly the program the command names).
using CommandRunner = std::function<bool(const std::string& command)>;

// Starts the companion. Asked to play, it starts only from a saver whose
// window reaches the bottom of the screen, so previews never start it.
bool launchCompanion(bool withPlay, bool windowReachesScreenBottom, const CommandRunner& run);

} // namespace lumio
