// The .reg reader: any bytes load without a crash, and what the writer makes
// of the result reads back to the same tree.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/posix/reg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumio::MemorySettingsStore tree;
    std::vector<std::string> warnings;
    lumio::parseRegFile(std::string_view(reinterpret_cast<const char*>(data), size), tree, warnings);
    const std::string once = lumio::formatRegFile(tree);
    lumio::MemorySettingsStore back;
    warnings.clear();
    lumio::parseRegFile(once, back, warnings);
    if (!warnings.empty() || lumio::formatRegFile(back) != once) std::abort();
    return 0;
}
