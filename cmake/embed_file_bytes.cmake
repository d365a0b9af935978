# Script mode (see EmbedFile.cmake): writes OUT, a C++ source holding the bytes of IN.
file(READ ${IN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(([^,]*,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT} "// Made from ${IN} by cmake/embed_file_bytes.cmake.
#include <cstdint>
#include <span>

namespace lumio {
namespace {
constexpr uint8_t kBytes[] = {
${bytes}
};
} // namespace
std::span<const uint8_t> ${NAME}();
std::span<const uint8_t> ${NAME}() { return kBytes; }
} // namespace lumio
")
