#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/shared_memory.h"

namespace lumio {

// Where a block lives on Linux: a file (a path), or POSIX shared memory (a
// name with its leading "/").
struct SharedBlockLocation {
    std::string name;
    bool file = false;
};

// The block of this user's session, the one every saver and publisher of the
// user meets: the file "LUMAURLSharedFileMappingQXZW" in $XDG_RUNTIME_DIR
// when that names a folder of this user, else the POSIX shared memory
// "/LUMAURLSharedFileMappingQXZW-<uid>" (under /dev/shm).
SharedBlockLocation userSharedBlockLocation();

// How long an opener waits for a lock another program holds on the block
// before it gives up (SharedBlockRefusal::Busy).
inline constexpr uint32_t kSharedBlockLockWaitMs = 2000;

SharedBlockPtr openSharedBlockAt(const SharedBlockLocation& where, SharedBlockRefusal* why = nullptr,
                                 uint32_t lockWaitMs = kSharedBlockLockWaitMs);
// openSharedBlock under another POSIX shared-memory name (without its leading
// "/"), so tests never meet a running saver's block.
SharedBlockPtr openSharedBlockNamed(std::string_view sectionName, SharedBlockRefusal* why = nullptr,
                                    uint32_t lockWaitMs = kSharedBlockLockWaitMs);

// Whether another program cut the object short under this mapping; the pages
// it took away read and write as private zeros since.
bool sharedBlockCutShort(const SharedBlockMapping& block);

} // namespace lumio
