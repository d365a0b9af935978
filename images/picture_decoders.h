#pragma once
// The picture formats read on every system without a graphics filter: BMP
// (our own reader) and PNG, JPEG and GIF (its first frame) through
// stb_image, told apart by their first bytes, not by the file's name.
//
// stb_image is wrapped, not trusted: before it sees a file our own checks
// read the format's headers and refuse what it should never be asked to
// decode (sizes past kMaxPicturePixels or the caller's limit, a JPEG with
// a second frame header, sampling factors that do not divide evenly, no end
// marker, an unknown PNG depth); it is built for these three formats only
// (none of its other decoders, no file access of its own), and a file it
// wanted more bytes of than it holds is refused even when it produced
// pixels. So a truncated, lying or hostile file gives no picture.
#include <cstdint>
#include <optional>
#include <span>

#include "images/dib.h"

namespace lumio {

enum class PictureFormat { Unknown, Bmp, Png, Jpeg, Gif };

// The format the bytes start like.
PictureFormat pictureFormatOf(std::span<const uint8_t> bytes);

// A PNG, JPEG or GIF as a 24-bit picture (transparent pixels as their
// colour, alpha dropped), or a BMP as readBmp reads it. No picture when the
// format is not one of these, the file does not decode whole, or the
// picture has more than `maxPixels` pixels (the picture limits hold too).
std::optional<Dib> decodePicture(std::span<const uint8_t> bytes, int64_t maxPixels = kMaxPicturePixels);

} // namespace lumio
