// Our BMP reader (every depth, RLE4 and RLE8, bit fields, core headers,
// top-down rows): any bytes give a picture that holds together or none, and
// a picture read converts to indices and writes back to the same bits.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "images/bmp_reader.h"
#include "images/bmp_writer.h"
#include "images/conversion.h"

namespace {

void check(const lumio::Dib& dib) {
    if (!dib.wellFormed()) std::abort();
    lumio::Dib index;
    if (!lumio::CreateIndexDib(index, dib.bitCount() > 8, dib.width(), dib.height(), dib.colours)) return;
    const bool converted = dib.bitCount() > 8 ? lumio::ConvertToGrey(dib, index) : lumio::MapToColourTable(dib, index);
    if (!converted) std::abort();
    const std::vector<uint8_t> file = lumio::bmpFileBytes(dib);
    const std::optional<lumio::Dib> back = lumio::readBmp(file);
    if (!back || back->bits != dib.bits || back->colours != dib.colours) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    if (const std::optional<lumio::Dib> dib = lumio::readBmp(bytes)) check(*dib);
    if (const std::optional<lumio::Dib> dib = lumio::readPackedDib(bytes)) check(*dib);
    return 0;
}
