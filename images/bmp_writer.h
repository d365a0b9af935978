#pragma once
// Writing pictures as BMP files: any picture (SaveBmpFile), and the frame
// as it is on screen, scaled and optionally as a 2 x 2 mirrored tile
// (CaptureToBmpFile: screen captures and wallpapers).
//
// Both write through writeFileAtomic: the target is either its old content
// or the whole new file, never half written, and a read-only file is left
// as it is. Both answer true only when the whole file was written; on false,
// lastFileFailure() (platform/files.h) says why when the file system was at
// fault.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/colour.h"
#include "gfx/surface.h"
#include "images/dib.h"

namespace lumio {

// The bytes of a BMP file of `dib`: the 14-byte file header ("BM", file
// size, two zero words, pixel offset), the 40-byte information header (its
// image size = row size x height, whatever the picture's header said), the
// colour table and the bits. The table is `colourTable` when given (written
// whole: 256 entries, pixel offset 1078), else the picture's own for 8 bits
// or fewer, else none (pixel offset 54); the header's colour count names
// the entries written. A BI_BITFIELDS picture has its three masks between
// header and table. Empty when the picture is not well formed.
std::vector<uint8_t> bmpFileBytes(const Dib& dib, const std::array<RgbQuad, 256>* colourTable = nullptr);

// Writes bmpFileBytes to `fileName`.
bool SaveBmpFile(const std::string& fileName, const Dib& dib, const std::array<RgbQuad, 256>* colourTable = nullptr);

// What a capture reads: the frame's 8-bit values, the colours the screen
// shows for them, and the screen's depth in bits per pixel (8 for a palette
// screen, which is what the frame stands for unless the host says otherwise).
struct CaptureSource {
    const gfx::Surface& frame;
    const gfx::ColourTable& colours;
    int depth = 8;
};

// The picture a capture writes (see CaptureToBmpFile), for callers that want
// it without a file. False when the size is 0 or outside the picture limits.
bool capturePicture(const CaptureSource& source, const std::array<gfx::PaletteEntry, gfx::kLogicalEntries>* palette,
                    int32_t sourceWidth, int32_t sourceHeight, int32_t percent, bool mirror, Dib& picture);

// A capture of the frame's top-left sourceWidth x sourceHeight pixels into a
// picture of w x h = source size x percent / 100 (COLORONCOLOR sampling;
// parts past the frame are black). With `mirror` the file holds a 2w x 2h
// tile: the picture, mirrored into the right half, then the top half
// mirrored into the bottom half, so it repeats seamlessly.
// With a palette and a screen of 8 bits or fewer the file is 8-bit with a
// colour table: on an 8-bit screen each pixel is the frame value and the
// table the 256 colours the screen shows for the values (a port without a
// system palette shows the display palette there); on a screen of fewer
// bits the table is the palette's 236 entries (the rest black) and each
// pixel the entry nearest to its colour. Otherwise (no palette, or a screen
// of more than 8 bits) the file is 24-bit with each pixel's colour.
bool CaptureToBmpFile(const CaptureSource& source, const std::string& fileName,
                      const std::array<gfx::PaletteEntry, gfx::kLogicalEntries>* palette, int32_t sourceWidth,
                      int32_t sourceHeight, int32_t percent, bool mirror);

} // namespace lumio
