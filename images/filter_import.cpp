/*
 * Turns a picture file into a packed DIB by running a graphics import filter and cutting the
 * bitmap out of the metafile it makes. ImportWithFilter leads: it takes the extension, gets a
 * library from findPictureFilter, runs it while ProgressDialogSilenced holds the registry option,
 * and hands the metafile to findMetafileDib. When there is no filter, no metafile or no bitmap
 * record, the answer is empty.
 */
#include "images/filter_import.h"

#include "base/strings.h"
#include "images/dib.h"
#include "images/image_files.h"
#include "platform/files.h"
#include "platform/picture_filter.h"
#include "platform/settings_store.h"

namespace lumio {

namespace {

// The sizes the values are read with; a longer value matches nothing.
constexpr std::size_t kExtensionsValueBytes = 40;
constexpr std::size_t kPathValueBytes = 128;
constexpr std::string_view kProgressValueName = "ShowProgressDialog";

std::optional<std::string> boundedString(SettingsStore& store, const std::string& key, std::string_view name,
                                         std::size_t maxBytes) {
    RegValue v;
    // A value that is too long is refused rather than cut, since a shortened path could name a
    // different file.
    if (store.getValue(RegRoot::LocalMachine, key, name, v) != kRegOk || v.type != kRegSz || v.data.size() > maxBytes)
        return std::nullopt;
    std::string text(v.data.begin(), v.data.end());
    // Cuts the text at its first NUL. Without one, find answers npos, the largest size, and min
    // keeps the full length.
    text.resize(std::min(text.size(), text.find('\0')));
    return text;
}

// "ShowProgressDialog" is "No" while this lives, and exactly what it was
// (or absent, with the key made for it gone) afterwards.
class ProgressDialogSilenced {
public:
    ProgressDialogSilenced(SettingsStore& store, std::string key) : store_(store), key_(std::move(key)) {
        // Both old states are noted before anything is written; after createKey the key would
        // exist in any case, and writing "No" replaces the old value.
        keyMade_ = !store_.keyExists(RegRoot::LocalMachine, key_);
        hadValue_ = store_.getValue(RegRoot::LocalMachine, key_, kProgressValueName, old_) == kRegOk;
        // On this return changed_ is still false, so the destructor neither restores nor deletes
        // the value.
        if (store_.createKey(RegRoot::LocalMachine, key_) != kRegOk) return;
        changed_ = store_.writeString(RegRoot::LocalMachine, key_, kProgressValueName, "No") == kRegOk;
    }
    ~ProgressDialogSilenced() {
        // Written back with its original type as well as its data, as the old value need not have
        // been a string.
        if (hadValue_ && changed_) store_.setValue(RegRoot::LocalMachine, key_, kProgressValueName, old_.type, old_.data);
        else if (changed_) store_.deleteValue(RegRoot::LocalMachine, key_, kProgressValueName);
        // Removes just a key that was absent at the start; one that existed may hold other
        // options.
        if (keyMade_) store_.deleteKey(RegRoot::LocalMachine, key_);
    }
    // A copy would restore the registry twice, the first time possibly while the filter still
    // runs.
    ProgressDialogSilenced(const ProgressDialogSilenced&) = delete;
    ProgressDialogSilenced& operator=(const ProgressDialogSilenced&) = delete;

private:
    SettingsStore& store_;
    std::string key_;
    RegValue old_;
    bool keyMade_ = false, hadValue_ = false, changed_ = false;
};

} // namespace

std::optional<PictureFilterChoice> findPictureFilter(SettingsStore& store, std::string_view extension) {
    for (const std::string& name : store.subkeyNames(RegRoot::LocalMachine, kImportFiltersKey)) {
        const std::string key = std::string(kImportFiltersKey) + "\\" + name;
        const std::optional<std::string> extensions = boundedString(store, key, "Extensions", kExtensionsValueBytes);
        // The whole value is compared: one reading "jpg jpeg" does not match "jpg".
        if (!extensions || !equalsNoCase(*extensions, extension)) continue;
        const std::optional<std::string> path = boundedString(store, key, "Path", kPathValueBytes);
        if (path && !path->empty() && fileExists(*path)) return PictureFilterChoice{*path, name};
        break;
    }
    // The two filters every installation of them had, where the registry
    // names none.
    if (equalsNoCase(extension, "jpg")) return PictureFilterChoice{"JPEGIM32.FLT", {}};
    // The empty keyName tells ImportWithFilter that there is no subkey whose option it could set.
    if (equalsNoCase(extension, "pcx")) return PictureFilterChoice{"PCXIMP32.FLT", {}};
    return std::nullopt;
}

// Walks the records from the end of the header, each giving its own length in 16-bit words. The
// answer is a view into `metafile`, so those bytes must stay alive while it is used.
std::optional<std::span<const uint8_t>> findMetafileDib(std::span<const uint8_t> metafile) {
    constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
    constexpr std::size_t kPlaceableHeaderBytes = 22;
    constexpr std::size_t kHeaderBytes = 18;
    if (metafile.size() >= 4 && readLe32(metafile.data()) == kPlaceableKey)
        metafile = metafile.subspan(std::min(metafile.size(), kPlaceableHeaderBytes));
    // Tested after the placeable header is skipped, so the header-size field read next lies inside
    // the bytes.
    if (metafile.size() < kHeaderBytes) return std::nullopt;
    // A header of 9 words puts the first record at byte 18.
    std::size_t at = std::size_t{readLe16(metafile.data() + 2)} * 2; // the header's size, in 16-bit words
    // The header may claim more than there is; min then makes the difference 0 instead of letting
    // it wrap. Six bytes are the record's size and function code, read below.
    while (metafile.size() - std::min(at, metafile.size()) >= 6) {
        // In 32 bits, a size of 0x80000003 words would double to 6 and look valid.
        const uint64_t recordBytes = uint64_t{readLe32(metafile.data() + at)} * 2;
        const uint16_t function = readLe16(metafile.data() + at + 4);
        // A record under 6 bytes could not hold its own fields, and one of 0 would keep the loop
        // in place for ever. Function 0 marks the end of the records.
        if (recordBytes < 6 || recordBytes > metafile.size() - at || function == 0) return std::nullopt;
        std::size_t dibOffset = 0;
        switch (function) {
        // Each offset is the 6-byte record start plus the fixed parameters of that call, here 6 +
        // 16 = 22.
        case 0x0940: dibOffset = 22; break; // META_DIBBITBLT
        case 0x0B41: dibOffset = 26; break; // META_DIBSTRETCHBLT
        case 0x0D33: dibOffset = 24; break; // META_SETDIBTODEV
        case 0x0F43: dibOffset = 28; break; // META_STRETCHDIB
        default: break;
        }
        // A record that ends at or before the offset has no bitmap there, and the walk goes on to
        // the next.
        if (dibOffset && dibOffset < recordBytes)
            return metafile.subspan(at + dibOffset, static_cast<std::size_t>(recordBytes) - dibOffset);
        at += static_cast<std::size_t>(recordBytes);
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> ImportWithFilter(const std::string& path) {
    if (!pictureFiltersAvailable()) return std::nullopt;
    std::string_view extension = FileExtension(path);
    // Refuses both a missing extension and a lone dot, which leave nothing to look up.
    if (extension.size() < 2) return std::nullopt;
    extension.remove_prefix(1);
    SettingsStore& store = settingsStore();
    const std::optional<PictureFilterChoice> filter = findPictureFilter(store, extension);
    if (!filter) return std::nullopt;
    std::optional<std::vector<uint8_t>> metafile;
    if (filter->keyName.empty()) {
        metafile = runPictureFilter(filter->library, path); // a fallback filter has no key of its own
    } else {
        // The block ends right after the run, so the option is restored before the metafile is
        // examined, and also if the run throws.
        ProgressDialogSilenced silenced(store, std::string(kImportFiltersKey) + "\\" + filter->keyName + "\\Options");
        metafile = runPictureFilter(filter->library, path);
    }
    if (!metafile) return std::nullopt;
    const std::optional<std::span<const uint8_t>> dib = findMetafileDib(*metafile);
    if (!dib) return std::nullopt;
    // Copied, because the span points into the local metafile, which is gone after the return.
    return std::vector<uint8_t>(dib->begin(), dib->end());
}

} // namespace lumio
