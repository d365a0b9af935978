#pragma once
// Pictures through the system's graphics import filters (Windows): which
// filter a file's extension names in the registry, the filter's run, and the
// picture taken out of the metafile it makes. Where the system has no
// filters (platform/picture_filter.h) nothing is looked up or changed.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumio {

class SettingsStore;

// HKEY_LOCAL_MACHINE: one subkey per filter with "Extensions" and "Path".
inline constexpr std::string_view kImportFiltersKey = "SOFTWARE\\Microsoft\\Shared Tools\\Graphics Filters\\Import";

struct PictureFilterChoice {
    std::string library; // a path, or a name for the system's library search
    std::string keyName; // the filter's subkey (where its options live)
};

// The filter for an extension ("jpg", without its dot): the first subkey of
// kImportFiltersKey whose whole "Extensions" value equals it, ignoring case,
// and whose "Path" names an existing file. Otherwise "JPEGIM32.FLT" for
// "jpg" and "PCXIMP32.FLT" for "pcx", found by the system's library search;
// none for anything else.
std::optional<PictureFilterChoice> findPictureFilter(SettingsStore& store, std::string_view extension);

// The packed DIB of the first record of a Windows metafile that carries one
// (META_DIBBITBLT, META_DIBSTRETCHBLT, META_SETDIBTODEV, META_STRETCHDIB),
// as the bytes from the DIB's header to the record's end. None when the
// records end, or run past the bytes, before such a record.
std::optional<std::span<const uint8_t>> findMetafileDib(std::span<const uint8_t> metafile);

// A packed DIB of the picture in `path` made by its graphics filter. The
// filter's "ShowProgressDialog" option (HKEY_LOCAL_MACHINE, under the
// filter's key, "Options") is "No" while it runs, so no dialog shows over
// the saver, and is put back exactly as it was afterwards, in every case.
std::optional<std::vector<uint8_t>> ImportWithFilter(const std::string& path);

} // namespace lumio
