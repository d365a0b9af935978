#pragma once
// Starting the companion sound player, whose command its installer leaves as
// the default value of HKEY_LOCAL_MACHINE\Software\AuralisPro.
#include <optional>
#include <string>
#include <string_view>

#include "platform/processes.h"

namespace lumio {

inline constexpr std::string_view kCompanionKeyPath = "Software\\AuralisPro";
inline constexpr std::string_view kCompanionPlayArgument = " /PPLAY";
inline constexpr std::size_t kCompanionCommandMax = 260;

// The registered command (at most 260 characters), with " /PPLAY" appended
// when the player is to start playing; none when nothing is registered.
std::optional<std::string> companionCommand(bool withPlay);

// Starts the companion. Asked to play, it starts only from a saver whose
// window reaches the bottom of the screen, so previews never start it. `run`
// is the platform's runProgramCommand outside tests.
bool launchCompanion(bool withPlay, bool windowReachesScreenBottom, const CommandRunner& run);

} // namespace lumio
