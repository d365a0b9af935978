#pragma once
// Mapping the named shared block (platform/shared_block.h has its layout).
// Each platform maps the section (platform/win32, platform/posix); the check
// of what it finds there is the same everywhere: prepareSharedBlock.
#include <memory>
#include <string>

#include "base/version.h"
#include "platform/shared_block.h"

namespace lumio {

// Checks or initialises a freshly mapped block. A new block is zeroed; an
// existing one must carry our size and version, or it belongs to an
// incompatible program and is refused (false, nothing written). Then stamps
// the size, the version and the saver's version pair.
bool prepareSharedBlock(SharedBlock block, bool existed, ProductVersion saverVersion);

// One mapping of the block, defined by the platform.
class SharedBlockMapping;
// Releases the event, the view and the section (SharedBlockPtr does this itself).
void closeSharedBlock(SharedBlockMapping* block);
struct SharedBlockCloser {
    void operator()(SharedBlockMapping* block) const { closeSharedBlock(block); }
};
using SharedBlockPtr = std::unique_ptr<SharedBlockMapping, SharedBlockCloser>;

// Why a block could not be had.
enum class SharedBlockRefusal {
    None,
    Unavailable,  // no section or view (or, on Linux, one that belongs to another user)
    Incompatible, // a block of another size or version: another program's
    Busy,         // another program holds it locked and did not let go in time
};

// Creates or opens the block of this user's session and prepares it; empty
// (and `why` filled) when it cannot be had.
SharedBlockPtr openSharedBlock(SharedBlockRefusal* why = nullptr);
// Where that block lives, for messages and for publisher authors.
std::string sharedBlockWhere();
SharedBlock sharedBlockView(SharedBlockMapping& block);

// The publisher's new-frame signal: it counts the block's `newFrameCounter`
// up, then signals. On Windows that is the event "QXZWNewFrameEvent"; on
// Linux a futex on the counter. The saver never waits on it.
void signalNewFrame(SharedBlockMapping& block);
// Waits up to `timeoutMs` for a frame after the one counted `seen`; answers
// whether one came.
bool waitForNewFrame(SharedBlockMapping& block, uint32_t seen, uint32_t timeoutMs);

} // namespace lumio
