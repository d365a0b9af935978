#pragma once
// What the configuration's file dialogs show, apart from the dialogs
// themselves: the "Open Bitmap" dialog's filter list (every picture format
// the program reads, the system's graphics import filters included) and its
// preview's information text, the plain dialog of one file type (settings
// and palette files), and the folder the user last confirmed a dialog in.
// Filter lists are built with tabs between their parts; `dialogFilterText`
// turns them into the common dialog's form (NUL between parts, two at the end).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumio {

class SettingsStore;

inline constexpr std::string_view kOpenBitmapTitle = "Open Bitmap";

// The extensions of the registered graphics import filters, in registry
// order (each filter's "Extensions", up to 16 bytes).
std::vector<std::string> importFilterExtensions(SettingsStore& store);
// "Graphics files\t*.bmp;*.dib;*.rle;" with "*.<ext>;" for every filter and a
// closing tab; empty when no filter is registered.
std::string SupportedImagePatterns(const std::vector<std::string>& filterExtensions);
// The "Open Bitmap" dialog's list: the graphics files (when any), bitmaps,
// animations, all files.
std::string bitmapFilterList(const std::vector<std::string>& filterExtensions);
// One file type ("*.LUM"): the pattern as its own description, then all files.
std::string plainFilterList(std::string_view pattern);
// Tabs become NUL characters.
std::string dialogFilterText(std::string_view list);
// The default extension a save dialog adds: the pattern's last three characters.
std::string_view defaultExtension(std::string_view pattern);
// The preview's information: "640x480x8bpp".
std::string imageInfoText(uint32_t width, uint32_t height, uint32_t bitsPerPixel);

// The folder last confirmed in a dialog (for the whole configuration).
class FileDialogMemory {
public:
    // Where a dialog opens: the last folder, else `fallback` (the Windows
    // folder). An initial file name that is an existing folder becomes the
    // folder and the name is emptied.
    struct Start {
        std::string folder;
        std::string fileName;
    };
    Start start(std::string_view initialName, std::string_view fallback) const;
    void confirmed(std::string folder) { last_ = std::move(folder); }

private:
    std::string last_;
};
FileDialogMemory& fileDialogMemory();

} // namespace lumio
