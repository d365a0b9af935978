/*
 * Turns pixels or palette indices into whole PNG, JPEG and GIF files held in memory. PNG and JPEG
 * go through stb_image_write, whose code is compiled privately into this file and hands its output
 * to a callback that grows a vector. GIF is written byte by byte: header, palette, image
 * description, then 9-bit codes packed into blocks.
 */
#include "tests/images/picture_encoders.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace lumio::picture_encoders {

namespace {

// stb may deliver a file in several pieces, so each is added after the last.
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

} // namespace

std::vector<uint8_t> png(const Rgb& p) {
    std::vector<uint8_t> out;
    // The final argument is the bytes per row; rows are packed without padding.
    stbi_write_png_to_func(append, &out, p.width, p.height, 3, p.pixels.data(), p.width * 3);
    return out;
}

std::vector<uint8_t> jpeg(const Rgb& p, int quality) {
    std::vector<uint8_t> out;
    stbi_write_jpg_to_func(append, &out, p.width, p.height, 3, p.pixels.data(), quality);
    return out;
}

std::vector<uint8_t> gif(int width, int height, const std::vector<uint8_t>& indices, const std::vector<uint32_t>& palette) {
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    auto le16 = [&](int v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    le16(width);
    le16(height);
    out.insert(out.end(), {0xF7, 0, 0}); // a global table of 256 colours
    // The header promises 256 colours, so a shorter palette is filled up with black.
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = i < int(palette.size()) ? palette[size_t(i)] : 0;
        out.insert(out.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
    out.push_back(0x2C);
    le16(0);
    le16(0);
    le16(width);
    le16(height);
    out.push_back(0);
    out.push_back(8); // the LZW minimum code size
    std::vector<uint8_t> codes;
    uint32_t bits = 0;
    int count = 0;
    auto emit = [&](uint32_t code) {
        // Codes are packed low bits first. After 256, the byte 0x00 goes out and one set bit
        // waits; a following 3 makes 0x07 and leaves two bits.
        bits |= code << count;
        count += 9;
        while (count >= 8) {
            codes.push_back(uint8_t(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    constexpr uint32_t clear = 256, end = 257;
    for (size_t i = 0; i < indices.size(); ++i) {
        // A decoder adds at most one entry per code, from 258 on. After 200 codes it is still
        // below 512, where codes would widen to 10 bits.
        if (i % 200 == 0) emit(clear);
        emit(indices[i]);
    }
    emit(end);
    if (count > 0) codes.push_back(uint8_t(bits));
    // A block's length is one byte, hence 255 at most; a zero length ends the list.
    for (size_t at = 0; at < codes.size(); at += 255) {
        const size_t n = std::min<size_t>(255, codes.size() - at);
        out.push_back(uint8_t(n));
        out.insert(out.end(), codes.begin() + std::ptrdiff_t(at), codes.begin() + std::ptrdiff_t(at + n));
    }
    out.push_back(0);
    out.push_back(0x3B);
    return out;
}

} // namespace lumio::picture_encoders
