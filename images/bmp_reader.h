#pragma once
// Our own reader of Windows BMP files and packed DIBs: 1, 4, 8, 16, 24 and
// 32 bits, RLE4 and RLE8, BI_BITFIELDS, core headers and top-down rows. The
// picture keeps the file's bit depth and colour table, as the system's
// loader keeps them in a DIB section; compressed rows are decoded and every
// picture comes out bottom-up.
//
// Anything that does not hold together is refused (no picture), never read
// past: a header that lies about its size, a colour count past what the
// depth allows, a picture larger than kMaxPicturePixels, bits cut short, RLE
// data that ends before its picture does. RLE runs and deltas past the row
// or the picture are clipped, as the system's decoder clips them.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "images/dib.h"

namespace lumio {

// A BMP file's bytes: the 14-byte file header ("BM"), then a packed DIB
// whose bits start at the header's pixel offset (or right after the colour
// table when that offset is 0 or points into the headers).
std::optional<Dib> readBmp(std::span<const uint8_t> file);

// A packed DIB: header, colour table, bits right after it.
std::optional<Dib> readPackedDib(std::span<const uint8_t> block);

// The largest file the BMP loader reads: an uncompressed picture of the
// largest size at 32 bits with room for its headers.
inline constexpr std::size_t kMaxPictureFileBytes = static_cast<std::size_t>(kMaxPicturePixels) * 4 + (1u << 20);

// Loads a BMP file (the file is only read, never changed). No picture when
// it is missing, is not a plain file, is larger than kMaxPictureFileBytes or
// does not read as above.
std::optional<Dib> loadBmpFile(const std::string& path);

} // namespace lumio
