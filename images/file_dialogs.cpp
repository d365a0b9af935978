/*
 * Builds the filter lists, preview text and starting folder of file dialogs. Extensions read from
 * the registry pass through SupportedImagePatterns into bitmapFilterList, and dialogFilterText
 * converts a finished list as the last step. One shared FileDialogMemory carries the confirmed
 * folder from one dialog to the next.
 */
#include "images/file_dialogs.h"

#include <filesystem>
#include <system_error>

#include "images/filter_import.h"
#include "platform/settings_store.h"

namespace lumio {

namespace {
constexpr std::size_t kExtensionsBytes = 16;
} // namespace

std::vector<std::string> importFilterExtensions(SettingsStore& store) {
    std::vector<std::string> out;
    for (const std::string& name : store.subkeyNames(RegRoot::LocalMachine, kImportFiltersKey)) {
        const std::optional<std::string> ext =
            store.readString(RegRoot::LocalMachine, std::string(kImportFiltersKey) + "\\" + name, "Extensions");
        if (!ext || ext->empty()) continue;
        // At most 15 characters are kept; a longer value is cut, not skipped.
        out.push_back(ext->substr(0, kExtensionsBytes - 1));
    }
    return out;
}

std::string SupportedImagePatterns(const std::vector<std::string>& filterExtensions) {
    if (filterExtensions.empty()) return {};
    std::string text = "Graphics files\t*.bmp;*.dib;*.rle;";
    for (const std::string& ext : filterExtensions) text += "*." + ext + ";";
    return text + "\t";
}

std::string bitmapFilterList(const std::vector<std::string>& filterExtensions) {
    // With no filters the first part is empty and the list starts at the bitmaps. The two closing
    // tabs become the double NUL that ends the list.
    return SupportedImagePatterns(filterExtensions) +
           "Bitmaps (*.bmp,*.dib,*.rle)\t*.BMP;*.DIB;*.RLE\tAnimations (*.1)\t*.1\tAll files (*.*)\t *.*\t\t";
}

std::string plainFilterList(std::string_view pattern) {
    const std::string p(pattern);
    return p + "\t " + p + "\tAll files (*.*)\t *.*\t\t";
}

std::string dialogFilterText(std::string_view list) {
    std::string text(list);
    for (char& c : text)
        if (c == '\t') c = '\0';
    // The result has NULs inside it, so reading it as a C string would stop after the first part.
    return text;
}

std::string_view defaultExtension(std::string_view pattern) {
    // "*.LUM" gives "LUM". The answer is a view into the caller's pattern and must not outlive it.
    return pattern.size() <= 3 ? pattern : pattern.substr(pattern.size() - 3);
}

std::string imageInfoText(uint32_t width, uint32_t height, uint32_t bitsPerPixel) {
    return std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(bitsPerPixel) + "bpp";
}

FileDialogMemory::Start FileDialogMemory::start(std::string_view initialName, std::string_view fallback) const {
    Start s{last_.empty() ? std::string(fallback) : last_, std::string(initialName)};
    std::error_code error;
    // With the error code, a path that cannot be examined does not throw; it stays a file name.
    if (!s.fileName.empty() && std::filesystem::is_directory(std::filesystem::path(s.fileName), error)) {
        s.folder = std::move(s.fileName);
        // A moved-from string has no specified content, so it is emptied explicitly.
        s.fileName.clear();
    }
    return s;
}

FileDialogMemory& fileDialogMemory() {
    static FileDialogMemory memory;
    return memory;
}

} // namespace lumio
