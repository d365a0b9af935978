/*
 * Has an import filter library turn a picture file into a metafile and returns that metafile's
 * bytes. The library is loaded for one call, asked for its interface version if it can tell, given
 * the file's path and unloaded again. Its result is copied out and released before the unload, so
 * what the caller gets does not depend on the library.
 */
#include <windows.h>

#include <cstring>

#include "platform/picture_filter.h"
#include "platform/win32/picture_filter_abi.h"

namespace lumio {

namespace {

using namespace picture_filter;

// Tries the plain export name first, then the 32-bit stdcall form, where @16 is the size of the
// arguments: four of 4 bytes each. Null when the library exports neither.
template <typename Function>
Function entryPoint(HMODULE library, const char* name, const char* decorated) {
    FARPROC p = GetProcAddress(library, name);
    if (!p) p = GetProcAddress(library, decorated);
    return reinterpret_cast<Function>(reinterpret_cast<void*>(p));
}

// The metafile's bytes, then the metafile released: a metafile handle, or a
// global memory block holding one.
std::optional<std::vector<uint8_t>> takeMetafile(HANDLE handle) {
    const auto metafile = static_cast<HMETAFILE>(handle);
    // A handle that is no metafile gives size 0 here, which sends it on to the memory block
    // branch.
    const UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
    if (size > 0) {
        std::vector<uint8_t> bytes(size);
        const UINT got = GetMetaFileBitsEx(metafile, size, bytes.data());
        DeleteMetaFile(metafile);
        if (got != size) return std::nullopt;
        return bytes;
    }
    const auto memory = static_cast<HGLOBAL>(handle);
    const SIZE_T blockSize = GlobalSize(memory);
    const void* p = blockSize ? GlobalLock(memory) : nullptr;
    if (!p) {
        GlobalFree(memory);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + blockSize);
    GlobalUnlock(memory);
    GlobalFree(memory);
    return bytes;
}

} // namespace

bool pictureFiltersAvailable() { return true; }

std::optional<std::vector<uint8_t>> runPictureFilter(const std::string& library, const std::string& file) {
    HMODULE filter = LoadLibraryA(library.c_str());
    if (!filter) return std::nullopt;
    const auto getInfo = entryPoint<GetFilterInfoFunction>(filter, "GetFilterInfo", "GetFilterInfo@16");
    const auto import = entryPoint<ImportGrFunction>(filter, "ImportGr", "ImportGr@16");
    std::optional<std::vector<uint8_t>> result;
    HANDLE preferences = nullptr;
    char iniText[2] = "";
    // ImportGr is required, GetFilterInfo is not; but a filter that has it must answer version 2.
    if (import && (!getInfo || getInfo(kFilterVersion, iniText, &preferences, kFilterInfoFlags) == kFilterVersion)) {
        FileSpec spec;
        const DWORD n = GetShortPathNameA(file.c_str(), spec.fullName, sizeof spec.fullName);
        // Success answers a length below the buffer size; 0 is a failure and a larger number the
        // size needed.
        if (n == 0 || n >= sizeof spec.fullName) {
            // Without a short name the long one serves, when it fits.
            if (file.size() < sizeof spec.fullName) std::memcpy(spec.fullName, file.c_str(), file.size() + 1);
            else spec.fullName[0] = 0;
        }
        PictureInfo picture;
        if (spec.fullName[0] && import(nullptr, &spec, &picture, preferences) == 0 && picture.metafile)
            result = takeMetafile(picture.metafile);
    }
    if (preferences) GlobalFree(preferences);
    FreeLibrary(filter);
    return result;
}

} // namespace lumio
