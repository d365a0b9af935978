#pragma once
// Graphics import filters: libraries installed on Windows that turn a
// picture file into a Windows metafile through the entry points
// "GetFilterInfo" and "ImportGr". Other systems have none; finding the
// filter for a file and reading the picture out of the metafile are
// portable (images/filter_import.h).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumio {

// Whether this system can run graphics filters at all.
bool pictureFiltersAvailable();

// Runs the filter library `library` (a path, or a name the system's library
// search finds) on `file`: "GetFilterInfo" (or "GetFilterInfo@16"), when the
// library has it, must answer version 2; then "ImportGr" (or "ImportGr@16")
// is called with the file's short path and must answer 0 with a metafile.
// Answers the metafile's bytes (header and records, as stored in a .WMF
// file without its placeable header); everything the filter handed out
// (the metafile, its preference block) is released and the library
// unloaded before this returns. None when any step fails.
std::optional<std::vector<uint8_t>> runPictureFilter(const std::string& library, const std::string& file);

} // namespace lumio
