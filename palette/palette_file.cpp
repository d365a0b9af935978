/*
 * Saves the 236 custom colours to a file and loads them back. Writing produces one layout: the
 * magic, a little-endian byte count, then four bytes per entry. Reading recognises that layout by
 * its magic and the plain one by its exact size. It decodes into a copy, so the caller's palette
 * changes only on success. Both entry points answer 1 for success and 0 for failure.
 */
#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "palette/custom_palette.h"

namespace lumio {
namespace {

// Big enough for either form; anything longer is not a palette file we wrote.
constexpr std::streamsize kMaxReadBytes = 8 + kPaletteFileBytes;

// Addresses the palette as a flat run of bytes in file order: byte 6 is the blue of entry 1.
uint8_t& entryByte(PaletteEntries& p, uint32_t j) {
    gfx::PaletteEntry& e = p[j / 4];
    switch (j % 4) {
    case 0: return e.peRed;
    case 1: return e.peGreen;
    case 2: return e.peBlue;
    default: return e.peFlags;
    }
}

bool readMagicForm(const std::vector<uint8_t>& bytes, PaletteEntries& out) {
    if (bytes.size() < 8) return false;
    const uint32_t count = uint32_t{bytes[4]} | uint32_t{bytes[5]} << 8 | uint32_t{bytes[6]} << 16 |
                           uint32_t{bytes[7]} << 24;
    // Clamped before the size check and the copy, so a huge count limits neither. A smaller count
    // is accepted and leaves the later entries of `out` as they were.
    const uint32_t n = std::min(count, kPaletteFileBytes);
    if (bytes.size() < 8 + std::size_t{n}) return false; // the file does not hold what it claims
    for (uint32_t j = 0; j < n; ++j) entryByte(out, j) = bytes[8 + j];
    return true;
}

// 256 triples of 6-bit values, stored green, blue, red.
void readPlainForm(const std::vector<uint8_t>& bytes, PaletteEntries& out) {
    for (int i = 0; i < gfx::kLogicalEntries; ++i) {
        // Spreads the entries over the 256 triples: entry 100 takes triple 108 and the last, 235,
        // takes triple 253.
        const int k = 256 * i / 237;
        out[i].peRed = static_cast<uint8_t>(bytes[3 * k + 2] * 4);
        out[i].peGreen = static_cast<uint8_t>(bytes[3 * k] * 4);
        out[i].peBlue = static_cast<uint8_t>(bytes[3 * k + 1] * 4);
    }
}

} // namespace

int32_t WritePaletteFile(const std::filesystem::path& path, const PaletteEntries& palette) {
    if (path.empty()) return 0;
    std::vector<char> bytes(kPaletteFileMagic.begin(), kPaletteFileMagic.end());
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(kPaletteFileBytes >> shift));
    for (const gfx::PaletteEntry& e : palette)
        for (uint8_t b : {e.peRed, e.peGreen, e.peBlue, kCustomEntryFlags}) bytes.push_back(static_cast<char>(b));

    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // Tested after close, since buffered bytes may fail to reach the disk only then.
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return 0;
        }
    }
    std::error_code ec;
    // The temporary file lies beside the target, so the old palette stays whole until the new one
    // replaces it.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return 0;
    }
    return 1;
}

int32_t ReadPaletteFile(const std::filesystem::path& path, PaletteEntries& palette) {
    if (path.empty()) return 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(kMaxReadBytes) + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer sets eof and fail but not bad, so this stops only on real
    // read errors.
    if (in.bad()) return 0;
    bytes.resize(static_cast<std::size_t>(in.gcount()));

    PaletteEntries result = palette;
    if (bytes.size() >= 4 && std::equal(kPaletteFileMagic.begin(), kPaletteFileMagic.end(), bytes.begin())) {
        if (!readMagicForm(bytes, result)) return 0;
    } else if (bytes.size() == kPlainPaletteFileSize) {
        readPlainForm(bytes, result);
    } else {
        return 0;
    }
    for (gfx::PaletteEntry& e : result) e.peFlags = kCustomEntryFlags;
    palette = result;
    return 1;
}

} // namespace lumio
