/*
 * Works out row, table and header sizes for bitmaps, allocates and checks pictures in memory, and
 * writes header fields as little-endian bytes. Allocation and the well-formedness check share the
 * limits of pictureSizeAllowed and the row arithmetic of DibRowSize, so a picture fresh from
 * allocateDib passes wellFormed. The table size of a stored header is computed in 64 bits, because
 * its colour count is not limited here.
 */
#include "images/dib.h"

#include <new>

namespace lumio {

int64_t DibRowSize(int64_t width, int bitCount) {
    if (width < 0 || bitCount <= 0 || bitCount > 32) return -1;
    // 5 pixels of 24 bits: 120 + 31 = 151, / 32 = 4, * 4 = 16 bytes, 15 of pixels and 1 of
    // padding.
    return (width * bitCount + 31) / 32 * 4;
}

uint32_t DibColourCount(const BitmapInfoHeader& header, bool coreHeader) {
    if (!coreHeader && header.biClrUsed != 0) return header.biClrUsed;
    if (header.biBitCount <= 8) return 1u << header.biBitCount;
    return 0;
}

uint64_t DibColourTableSize(const BitmapInfoHeader& header, bool coreHeader) {
    // Widened before multiplying: 0xFFFFFFFF colours * 4 would wrap in 32 bits and pass for a
    // smaller table.
    const uint64_t colours = DibColourCount(header, coreHeader);
    if (coreHeader) return colours * 3;
    if (header.biCompression == kBiBitfields) return colours * 4 + 12;
    return colours * 4;
}

std::array<uint32_t, 3> Dib::channelMasks() const {
    if (header.biCompression == kBiBitfields) return masks;
    return header.biBitCount == 16 ? kMasks16 : kMasks32;
}

bool Dib::wellFormed() const {
    const int bpp = header.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    // Comes before the size sum at the end, where a negative height cast to size_t would turn into
    // a huge number.
    if (!pictureSizeAllowed(header.biWidth, header.biHeight)) return false;
    if (header.biCompression != kBiRgb && !(header.biCompression == kBiBitfields && (bpp == 16 || bpp == 32)))
        return false;
    // A 4-bit picture needs exactly 16 entries; with fewer, a pixel value could index past the
    // table.
    if (bpp <= 8 ? colours.size() != (std::size_t{1} << bpp) : !colours.empty()) return false;
    return bits.size() >= static_cast<std::size_t>(rowSize()) * static_cast<std::size_t>(header.biHeight);
}

bool pictureSizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

bool allocateDib(Dib& dib, int32_t width, int32_t height, int bitCount) {
    // Emptied before the checks, so that a refused size or depth does not leave the previous
    // picture behind.
    dib = Dib{};
    if (!pictureSizeAllowed(width, height)) return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    const auto rowBytes = static_cast<std::size_t>(DibRowSize(width, bitCount));
    // A picture that cannot have its memory is refused, not half made.
    try {
        dib.bits.assign(rowBytes * static_cast<std::size_t>(height), 0);
        if (bitCount <= 8) dib.colours.assign(std::size_t{1} << bitCount, RgbQuad{});
    } catch (const std::bad_alloc&) {
        // The bits may already be allocated when the colour table fails, so both are dropped
        // together.
        dib = Dib{};
        return false;
    }
    dib.header.biWidth = width;
    dib.header.biHeight = height;
    dib.header.biBitCount = static_cast<uint16_t>(bitCount);
    dib.header.biSizeImage = static_cast<uint32_t>(rowBytes * static_cast<std::size_t>(height));
    dib.header.biClrUsed = bitCount <= 8 ? 1u << bitCount : 0;
    return true;
}

uint32_t packedDibHeaderSize(std::span<const uint8_t> block) {
    if (block.size() < 4) return 0;
    const uint32_t size = readLe32(block.data());
    switch (size) {
    case kCoreHeaderSize:
    case kInfoHeaderSize:
    case 52:  // with the three masks
    case 56:  // and the alpha mask
    case 108: // version 4
    case 124: // version 5
        // A known size counts when the block holds the whole header: 40 announced in a block of 39
        // bytes answers 0.
        return block.size() >= size ? size : 0;
    default: return 0;
    }
}

void appendLe16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first: 0x12345678 is appended as 78 56 34 12.
void appendLe32(std::vector<uint8_t>& out, uint32_t v) {
    appendLe16(out, v & 0xFFFF);
    appendLe16(out, v >> 16);
}

// Written field by field in stored order, so the bytes depend neither on the machine's byte order
// nor on the struct's layout.
void appendInfoHeader(std::vector<uint8_t>& out, const BitmapInfoHeader& h) {
    appendLe32(out, h.biSize);
    appendLe32(out, static_cast<uint32_t>(h.biWidth));
    appendLe32(out, static_cast<uint32_t>(h.biHeight));
    appendLe16(out, h.biPlanes);
    appendLe16(out, h.biBitCount);
    appendLe32(out, h.biCompression);
    appendLe32(out, h.biSizeImage);
    appendLe32(out, static_cast<uint32_t>(h.biXPelsPerMeter));
    appendLe32(out, static_cast<uint32_t>(h.biYPelsPerMeter));
    appendLe32(out, h.biClrUsed);
    appendLe32(out, h.biClrImportant);
}

} // namespace lumio
