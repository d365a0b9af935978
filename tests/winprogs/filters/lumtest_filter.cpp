// A graphics import filter for the tests ("lumtest.flt"): it reads a tiny
// format of its own ("LTF1", width and height as 16-bit numbers, then one
// grey level per pixel, top row first) and hands back a metafile holding the
// picture as one StretchDIBits record, as the system's filters do.
//   LUMTEST_FILTER_VERSION  the version GetFilterInfo answers (default 2)
//   LUMTEST_FILTER_MEMORY   1: the metafile as a global memory block, not a handle
//   LUMTEST_FILTER_LOG      a file that receives the "ShowProgressDialog" value
//                           seen while importing (its key: LUMTEST_FILTER_KEY)
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/win32/picture_filter_abi.h"

using namespace lumio::picture_filter;

namespace {

int envInt(const char* name, int fallback) {
    char v[32] = {};
    const DWORD n = GetEnvironmentVariableA(name, v, sizeof v);
    return n > 0 && n < sizeof v ? std::atoi(v) : fallback;
}

void logProgressOption() {
    char log[MAX_PATH] = {}, key[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("LUMTEST_FILTER_LOG", log, MAX_PATH) || !GetEnvironmentVariableA("LUMTEST_FILTER_KEY", key, MAX_PATH))
        return;
    char value[32] = "absent";
    DWORD size = sizeof value - 1;
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &h) == ERROR_SUCCESS) {
        if (RegQueryValueExA(h, "ShowProgressDialog", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS)
            std::strcpy(value, "absent");
        RegCloseKey(h);
    }
    if (FILE* f = std::fopen(log, "w")) {
        std::fprintf(f, "%s\n", value);
        std::fclose(f);
    }
}

} // namespace

extern "C" __declspec(dllexport) short WINAPI GetFilterInfo(short version, char* iniText, HANDLE* preferences, DWORD flags) {
    (void)version;
    (void)iniText;
    (void)flags;
    // A preference block of our own, which the caller frees.
    if (preferences) *preferences = GlobalAlloc(GMEM_MOVEABLE, 16);
    return short(envInt("LUMTEST_FILTER_VERSION", kFilterVersion));
}

extern "C" __declspec(dllexport) short WINAPI ImportGr(HDC, FileSpec* file, PictureInfo* picture, HANDLE) {
    logProgressOption();
    FILE* f = std::fopen(file->fullName, "rb");
    if (!f) return 1;
    std::vector<uint8_t> bytes;
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(uint8_t(c));
    std::fclose(f);
    if (bytes.size() < 8 || std::memcmp(bytes.data(), "LTF1", 4) != 0) return 2;
    const int w = bytes[4] | bytes[5] << 8, h = bytes[6] | bytes[7] << 8;
    if (w <= 0 || h <= 0 || bytes.size() < 8 + std::size_t(w) * h) return 3;

    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = w;
    bi->bmiHeader.biHeight = h; // bottom-up, the form every recorder keeps whole
    bi->bmiHeader.biSizeImage = DWORD(((w + 3) & ~3) * h);
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = 8;
    bi->bmiHeader.biClrUsed = 256;
    for (int i = 0; i < 256; ++i) bi->bmiColors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    const int stride = (w + 3) & ~3;
    std::vector<uint8_t> rows(std::size_t(stride) * h, 0);
    for (int y = 0; y < h; ++y) std::memcpy(&rows[std::size_t(h - 1 - y) * stride], &bytes[8 + std::size_t(y) * w], std::size_t(w));

    HDC recorder = CreateMetaFileA(nullptr);
    StretchDIBits(recorder, 0, 0, w, h, 0, 0, w, h, rows.data(), bi, DIB_RGB_COLORS, SRCCOPY);
    HMETAFILE metafile = CloseMetaFile(recorder);
    if (!metafile) return 4;
    if (envInt("LUMTEST_FILTER_MEMORY", 0) == 1) {
        const UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        void* p = GlobalLock(block);
        GetMetaFileBitsEx(metafile, size, p);
        GlobalUnlock(block);
        DeleteMetaFile(metafile);
        picture->metafile = block;
    } else {
        picture->metafile = metafile;
    }
    picture->bounds = RECT{0, 0, w, h};
    picture->unitsPerInch = 96;
    return 0;
}
