/*
 * Clears a new block or checks an existing one, then marks it with this program's versions.
 */
#include "platform/shared_memory.h"

namespace lumio {

bool prepareSharedBlock(SharedBlock block, bool existed, ProductVersion saverVersion) {
    if (!block.valid()) return false;
    if (!existed) block.zeroFill();
    else if (!block.compatible()) return false;
    // Must follow the check, which would otherwise pass any block.
    block.stampSizeAndVersion();
    block.setSaverVersionMajor(static_cast<uint16_t>(saverVersion.major));
    block.setSaverVersionMinor(static_cast<uint16_t>(saverVersion.minor));
    return true;
}

} // namespace lumio
