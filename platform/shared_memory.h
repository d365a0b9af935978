#pragma once
// The named block of shared memory that savers, the configuration program and
// the sound publisher map together. Each platform maps it (platform/win32,
// platform/posix); the size/version check and the first opener's zeroing are
// the same everywhere and live in prepareSharedBlock.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "base/version.h"

namespace lumio {

inline constexpr std::size_t kSharedMemoryBytes = 5206;
inline constexpr int32_t kSharedMemoryVersion = 14;
inline constexpr std::string_view kSharedMemoryName = "LUMAURLSharedFileMappingQXZW";
inline constexpr std::string_view kNewFrameEventName = "QXZWNewFrameEvent";

using SharedBytes = std::span<std::byte, kSharedMemoryBytes>;

// Checks or initialises a freshly mapped block. A new block is zeroed; an
// existing one must carry our size and version, or it belongs to an
// incompatible program and is refused (false, nothing written). Then writes
// the size, the version and the saver's version pair.
bool prepareSharedBlock(SharedBytes block, bool existed, ProductVersion saverVersion);

// One mapping of the block, defined by the platform.
class SharedBlockMapping;
// Releases the event, the view and the section (SharedBlockPtr does this itself).
void closeSharedBlock(SharedBlockMapping* block);
struct SharedBlockCloser {
    void operator()(SharedBlockMapping* block) const { closeSharedBlock(block); }
};
using SharedBlockPtr = std::unique_ptr<SharedBlockMapping, SharedBlockCloser>;

// Creates or opens the block and prepares it; empty when there is no section,
// no view, or a block of another size or version.
SharedBlockPtr openSharedBlock();
SharedBytes sharedBlockBytes(SharedBlockMapping& block);

} // namespace lumio
