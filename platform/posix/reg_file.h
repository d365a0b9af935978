#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory_settings_store.h"

namespace lumio {

// Reads a registry export into the tree: REGEDIT4 text, or the "Windows
// Registry Editor Version 5.00" form (UTF-16 with its byte-order mark, or
// 8-bit). Lines it cannot use are skipped and described in `warnings`; the
// reader never fails as a whole. Strings of the UTF-16 form become UTF-8.
void parseRegFile(std::string_view bytes, MemorySettingsStore& into, std::vector<std::string>& warnings);

// Writes every root of the tree as REGEDIT4 text (CR LF line ends, hex data
// wrapped as regedit wraps it), which regedit imports unchanged in meaning.
std::string formatRegFile(MemorySettingsStore& tree);

} // namespace lumio
