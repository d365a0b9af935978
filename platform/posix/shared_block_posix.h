#pragma once
#include <string_view>

#include "platform/shared_memory.h"

namespace lumio {

// openSharedBlock under another name (a POSIX shared-memory name without its
// leading "/"), so tests never meet a running saver's block.
SharedBlockPtr openSharedBlockNamed(std::string_view sectionName);

} // namespace lumio
