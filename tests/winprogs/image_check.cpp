// Our picture code against Windows' own, under Wine:
//   image_check reader DIR   every BMP form our reader takes, read by the
//                            system's loader (LoadImage as a DIB section) and
//                            drawn by StretchDIBits: the same colours as ours
//   image_check writer DIR   files written by SaveBmpFile and CaptureToBmpFile,
//                            opened by LoadImage: the same bits and colour table
//   image_check load FILE    LoadImageFile on FILE (a graphics filter's format):
//                            "picture WxHxB" and the first row's values, or "none"
// Each check prints "ok: ..." or "FAIL: ..."; the exit code counts failures.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/colour.h"
#include "images/bmp_reader.h"
#include "images/bmp_writer.h"
#include "images/conversion.h"
#include "images/image_files.h"
#include "tests/images/bmp_fixtures.h"
#include "tests/images/dib_pixels.h"
#include "tests/winprogs/gdi_dib.h"

namespace {

using namespace lumio;

int failures = 0;

void report(bool ok, const std::string& what, const std::string& detail = {}) {
    std::printf("%s: %s%s%s\n", ok ? "ok" : "FAIL", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    if (!ok) ++failures;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The channels a depth keeps: a 5-bit channel widened by the system may
// differ from ours below its top bits.
uint32_t significant(const bmp_fixture::Fixture& f) {
    if (f.bitCount != 16) return 0xFFFFFF;
    return f.name.find("5-6-5") != std::string::npos ? 0xF8FCF8 : 0xF8F8F8;
}

// Compares a 32-bit top-down rendering with our reader's picture. Where
// `binding` is false a difference is only noted: Wine's LoadImage from a
// file does not take every form its GDI draws (top-down rows, core headers,
// bit fields, RLE), so StretchDIBits is the reference that must agree.
// Pixels StretchDIBits leaves as they were (the ones an RLE stream skips)
// hold `kUntouched`; ours are index 0 there, as in a loaded DIB section.
constexpr uint32_t kUntouched = 0xFE01FE;

void compareRendering(const bmp_fixture::Fixture& f, const Dib& ours, DibDc& shown, const std::string& how, bool binding = true) {
    GdiFlush();
    const uint32_t mask = significant(f);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            uint32_t windows = shown.at(x, y) & 0xFFFFFF;
            const uint32_t mine = image_test::colourAt(ours, x, y);
            if (windows == kUntouched && image_test::indexAt(ours, x, y) == 0) windows = mine;
            if ((windows ^ mine) & mask) {
                char detail[128];
                std::snprintf(detail, sizeof detail, "at %d,%d Windows shows %06x, ours %06x", x, y, unsigned(windows), unsigned(mine));
                if (binding) report(false, f.name + " " + how, detail);
                else std::printf("note: %s %s: %s\n", f.name.c_str(), how.c_str(), detail);
                return;
            }
        }
    report(true, f.name + " " + how);
}

void checkReader(const std::string& dir) {
    for (const bmp_fixture::Fixture& f : bmp_fixture::allFixtures()) {
        const std::optional<Dib> ours = readBmp(f.file);
        if (!ours) {
            report(false, f.name, "our reader refuses it");
            continue;
        }
        const std::string path = dir + "\\fixture.bmp";
        writeBytes(path, f.file);
        // The system's loader.
        if (HBITMAP loaded = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                             LR_LOADFROMFILE | LR_CREATEDIBSECTION))) {
            DibDc shown(f.width, f.height);
            HDC source = CreateCompatibleDC(shown.dc());
            HGDIOBJ old = SelectObject(source, loaded);
            BitBlt(shown.dc(), 0, 0, f.width, f.height, source, 0, 0, SRCCOPY);
            SelectObject(source, old);
            DeleteDC(source);
            DeleteObject(loaded);
            compareRendering(f, *ours, shown, "through LoadImage", false);
        } else {
            std::printf("note: %s: LoadImage refuses it\n", f.name.c_str());
        }
        // The packed DIB drawn by StretchDIBits.
        const std::vector<uint8_t> packed(f.file.begin() + 14, f.file.end());
        const uint32_t headerAndTable = readLe32(f.file.data() + 10) - 14;
        DibDc shown(f.width, f.height);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) shown.at(x, y) = kUntouched;
        SetStretchBltMode(shown.dc(), COLORONCOLOR);
        const int lines = StretchDIBits(shown.dc(), 0, 0, f.width, f.height, 0, 0, f.width, f.height,
                                        packed.data() + headerAndTable, reinterpret_cast<const BITMAPINFO*>(packed.data()),
                                        DIB_RGB_COLORS, SRCCOPY);
        if (lines <= 0) report(false, f.name + " through StretchDIBits", "refused");
        else compareRendering(f, *ours, shown, "through StretchDIBits");
    }
}

// Opens `path` with LoadImage and compares its DIB section with `dib`.
void compareLoaded(const std::string& what, const std::string& path, const Dib& dib) {
    HBITMAP loaded = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!loaded) return report(false, what, "LoadImage refuses the file");
    DIBSECTION section{};
    GetObjectA(loaded, sizeof section, &section);
    bool ok = section.dsBm.bmWidth == dib.width() && section.dsBm.bmHeight == dib.height() &&
              section.dsBm.bmBitsPixel == dib.bitCount() && section.dsBm.bmBits;
    std::string detail;
    if (!ok) {
        detail = "size or depth differ: " + std::to_string(section.dsBm.bmWidth) + "x" + std::to_string(section.dsBm.bmHeight) +
                 "x" + std::to_string(section.dsBm.bmBitsPixel);
    } else {
        // The section as a picture of ours (bottom-up, as the file), compared
        // pixel by pixel: bits past a row's last pixel mean nothing.
        Dib shown = dib;
        std::memcpy(shown.bits.data(), section.dsBm.bmBits, shown.bits.size());
        for (int y = 0; y < dib.height() && ok; ++y)
            for (int x = 0; x < dib.width() && ok; ++x) {
                const bool same = dib.bitCount() <= 8 ? image_test::indexAt(shown, x, y) == image_test::indexAt(dib, x, y)
                                                      : image_test::colourAt(shown, x, y) == image_test::colourAt(dib, x, y);
                if (!same) {
                    ok = false;
                    detail = "pixel " + std::to_string(x) + "," + std::to_string(y) + " differs: " +
                             std::to_string(image_test::indexAt(shown, x, y)) + " instead of " + std::to_string(image_test::indexAt(dib, x, y));
                }
            }
        if (ok && dib.bitCount() <= 8) {
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(dc, loaded);
            RGBQUAD table[256]{};
            const UINT n = GetDIBColorTable(dc, 0, 256, table);
            SelectObject(dc, old);
            DeleteDC(dc);
            if (n != dib.colours.size()) {
                ok = false;
                detail = "a colour table of " + std::to_string(n) + " entries";
            }
            for (UINT i = 0; i < n && ok; ++i)
                if (table[i].rgbRed != dib.colours[i].rgbRed || table[i].rgbGreen != dib.colours[i].rgbGreen ||
                    table[i].rgbBlue != dib.colours[i].rgbBlue) {
                    ok = false;
                    detail = "colour " + std::to_string(i) + " differs";
                }
        }
    }
    DeleteObject(loaded);
    report(ok, what, detail);
}

void checkWriter(const std::string& dir) {
    for (const int bpp : {1, 4, 8, 24}) {
        Dib dib;
        allocateDib(dib, 13, 7, bpp);
        for (std::size_t i = 0; i < dib.bits.size(); ++i) dib.bits[i] = uint8_t(i * 37 + 11);
        for (std::size_t i = 0; i < dib.colours.size(); ++i) dib.colours[i] = {uint8_t(i * 5), uint8_t(255 - i), uint8_t(i ^ 0x5A), 0};
        const std::string path = dir + "\\saved" + std::to_string(bpp) + ".bmp";
        if (!SaveBmpFile(path, dib)) {
            report(false, "SaveBmpFile " + std::to_string(bpp) + "-bit", "not written");
            continue;
        }
        compareLoaded("SaveBmpFile " + std::to_string(bpp) + "-bit", path, dib);
    }
    // An 8-bit picture with a colour table given apart from it.
    Dib eight;
    allocateDib(eight, 6, 5, 8);
    for (std::size_t i = 0; i < eight.bits.size(); ++i) eight.bits[i] = uint8_t(255 - i);
    std::array<RgbQuad, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = {uint8_t(i), uint8_t(i / 2), uint8_t(200), 0};
    const std::string tablePath = dir + "\\table.bmp";
    if (SaveBmpFile(tablePath, eight, &table)) {
        eight.colours.assign(table.begin(), table.end());
        compareLoaded("SaveBmpFile 8-bit with a given colour table", tablePath, eight);
    } else {
        report(false, "SaveBmpFile 8-bit with a given colour table", "not written");
    }
    // Captures: 8-bit with the colours shown, 24-bit, and a mirrored tile.
    gfx::Surface frame(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) frame.pixel(x, y) = uint8_t(10 + (x * 3 + y * 7) % 236);
    gfx::ColourTable colours{};
    for (std::size_t v = 0; v < 256; ++v) colours[v] = gfx::xrgb(uint8_t(v), uint8_t(v * 3), uint8_t(255 - v));
    const std::array<gfx::PaletteEntry, gfx::kLogicalEntries> palette{};
    struct Capture {
        const char* what;
        bool withPalette;
        int percent;
        bool mirror;
    };
    for (const Capture& c : {Capture{"capture 8-bit", true, 100, false}, Capture{"capture 24-bit", false, 100, false},
                             Capture{"capture 8-bit, half size, mirrored tile", true, 50, true}}) {
        const std::string path = dir + "\\capture.bmp";
        Dib expected;
        capturePicture({frame, colours}, c.withPalette ? &palette : nullptr, 40, 30, c.percent, c.mirror, expected);
        if (!CaptureToBmpFile({frame, colours}, path, c.withPalette ? &palette : nullptr, 40, 30, c.percent, c.mirror)) {
            report(false, c.what, "not written");
            continue;
        }
        compareLoaded(c.what, path, expected);
    }
}

int loadOne(const std::string& file) {
    const std::optional<Dib> dib = LoadImageFile(file, false);
    if (!dib) {
        std::printf("none\n");
        return 0;
    }
    std::printf("picture %dx%dx%d\n", dib->width(), dib->height(), dib->bitCount());
    // The top row's grey levels (an 8-bit picture's colours, else the pixels' greys).
    for (int x = 0; x < dib->width(); ++x) std::printf("%s%u", x ? " " : "", unsigned(image_test::colourAt(*dib, x, 0) & 0xFF));
    std::printf("\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: image_check reader|writer DIR | load FILE\n");
        return 2;
    }
    const std::string mode = argv[1], arg = argv[2];
    if (mode == "reader") checkReader(arg);
    else if (mode == "writer") checkWriter(arg);
    else if (mode == "load") return loadOne(arg);
    else return 2;
    return failures;
}
