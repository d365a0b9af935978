#pragma once
// The graphics import filter interface as a filter library sees it: what
// "GetFilterInfo" and "ImportGr" take. Written after the interface's
// published description; the filters read only the fields named here.
#include <windows.h>

#include <cstdint>

namespace lumio::picture_filter {

// The file to import. The flag bits (slippery, write, unnamed, linked,
// mark), the file type and the open handle are cleared: the filter opens
// `fullName` (a short path) itself.
struct FileSpec {
    uint32_t flags = 0;
    uint32_t fileType = 0;
    int16_t handle = 0;
    char fullName[260] = {};
    uint32_t filePosition = 0;
};

// What the filter hands back: a metafile (HMETAFILE, or a global memory
// block holding one), its bounding box and its units per inch.
struct PictureInfo {
    HANDLE metafile = nullptr;
    RECT bounds{};
    uint32_t unitsPerInch = 0;
};

// The version a filter of this interface answers.
inline constexpr short kFilterVersion = 2;
inline constexpr DWORD kFilterInfoFlags = 0x20000;

using GetFilterInfoFunction = short(WINAPI*)(short version, char* iniText, HANDLE* preferences, DWORD flags);
using ImportGrFunction = short(WINAPI*)(HDC dc, FileSpec* file, PictureInfo* picture, HANDLE preferences);

} // namespace lumio::picture_filter
