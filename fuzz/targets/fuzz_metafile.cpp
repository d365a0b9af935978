// What a graphics filter hands back: any metafile bytes give the packed DIB
// of a record inside them, or none; that DIB reads as a picture or none.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "images/bmp_reader.h"
#include "images/filter_import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const std::optional<std::span<const uint8_t>> dib = lumio::findMetafileDib(bytes);
    if (!dib) return 0;
    if (dib->data() < data || dib->data() + dib->size() > data + size) std::abort();
    if (const std::optional<lumio::Dib> picture = lumio::readPackedDib(*dib); picture && !picture->wellFormed())
        std::abort();
    return 0;
}
