/*
 * Turns the registered command into a launch through the caller's runner, rereading the settings
 * store on each call.
 */
#include "runtime/companion.h"

#include "platform/settings_store.h"

namespace lumio {

std::optional<std::string> companionCommand(bool withPlay) {
    std::optional<std::string> command = settingsStore().readString(RegRoot::LocalMachine, kCompanionKeyPath, "");
    if (!command || command->empty()) return std::nullopt;
    // Cut before the argument goes on, so " /PPLAY" survives whole: 259 characters can become 266.
    if (command->size() > kCompanionCommandMax - 1) command->resize(kCompanionCommandMax - 1);
    if (withPlay) *command += kCompanionPlayArgument;
    return command;
}

bool launchCompanion(bool withPlay, bool windowReachesScreenBottom, const CommandRunner& run) {
    if (withPlay && !windowReachesScreenBottom) return false;
    const std::optional<std::string> command = companionCommand(withPlay);
    // An empty `run` yields false here; calling it would throw.
    return command && run && run(*command);
}

} // namespace lumio
