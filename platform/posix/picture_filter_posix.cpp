#include "platform/picture_filter.h"

namespace lumio {

// Graphics filters are Windows libraries: here every picture goes through
// the built-in decoders.
bool pictureFiltersAvailable() { return false; }

std::optional<std::vector<uint8_t>> runPictureFilter(const std::string&, const std::string&) { return std::nullopt; }

} // namespace lumio
