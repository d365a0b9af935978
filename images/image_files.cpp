/*
 * Finds the files a pattern matches, picks one and loads it with the reader that its extension or
 * content calls for. LoadImageFile leads: PickMatchingFile counts the matches, stores the chosen
 * index in the shared lastPicked and turns it into a path, which then goes to the animation, BMP
 * or general route. The folder is listed once for the count and again for the lookup, so a file
 * removed in between can make a pick fail.
 */
#include "images/image_files.h"

#include <atomic>
#include <vector>

#include "base/random.h"
#include "base/strings.h"
#include "images/bmp_reader.h"
#include "images/filter_import.h"
#include "images/picture_decoders.h"
#include "platform/files.h"

namespace lumio {

namespace {

// Process-wide, as the pick in turn is: whichever module picks next follows on.
std::atomic<int32_t> lastPicked{0};

struct PatternParts {
    std::string folder;
    std::string names;
};

PatternParts splitPattern(std::string_view pattern) {
    // A last part with wildcards is taken as file names without asking whether it is a folder. An
    // existing folder keeps its whole path and gets "*" as the names.
    const bool wildcards = fileNameOf(pattern).find_first_of("*?") != std::string_view::npos;
    if (!wildcards && !pattern.empty() && folderExists(std::string(pattern))) return {std::string(pattern), "*"};
    return {std::string(folderOf(pattern)), std::string(fileNameOf(pattern))};
}

std::vector<std::string> matchingNames(const PatternParts& parts) {
    // A pattern that leaves no name, such as one ending in a separator whose folder does not
    // exist, matches nothing.
    if (parts.names.empty()) return {};
    return findFiles(parts.folder, parts.names);
}

std::optional<Dib> decodeFile(const std::string& path) {
    // Stops anything but a plain file before the decoders or the graphics filter receive it.
    if (!isPlainFile(path)) return std::nullopt;
    // A failed read and a failed decode both fall through to the graphics filter below.
    if (const std::optional<std::string> bytes = readFile(path, kMaxPictureFileBytes)) {
        if (std::optional<Dib> dib = decodePicture({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()}))
            return dib;
    }
    if (const std::optional<std::vector<uint8_t>> packed = ImportWithFilter(path)) return readPackedDib(*packed);
    return std::nullopt;
}

// One step of a numbered animation: the frame at the position, or when that
// is missing the turn and the frame on the other side.
std::optional<Dib> loadAnimationFrame(std::string_view firstFrame, AnimationPosition& at) {
    // "name.1" becomes "name"; the number to load comes from the position, not from the picked
    // file.
    const std::string_view base = firstFrame.substr(0, firstFrame.size() - FileExtension(firstFrame).size());
    auto framePath = [&](int32_t frame) {
        // The number as an unsigned 32-bit value, as a frame 0 - 1 is written.
        return std::string(base) + "." + std::to_string(static_cast<uint32_t>(frame));
    };
    // Added as unsigned numbers, which wrap at the ends of the range where signed overflow would
    // be undefined.
    auto advance = [&] { at.frame = static_cast<int32_t>(static_cast<uint32_t>(at.frame) + static_cast<uint32_t>(at.step)); };
    std::optional<Dib> frame = loadBmpFile(framePath(at.frame));
    // Turning before the advance is what shows an end twice. With frames 1 to 3 and the position
    // at 4, step +1: name.4 is missing, the step becomes -1, frame 3 is shown again and the
    // position moves to 2.
    if (!frame) at.step = -at.step;
    advance();
    if (frame) return frame;
    frame = loadBmpFile(framePath(at.frame));
    // The position moves on even when this frame is missing too and the answer is empty.
    advance();
    return frame;
}

} // namespace

std::string_view FileExtension(std::string_view path) {
    // Searches from the end, so "a.old.jpg" gives ".jpg", while "pics.d/photo" meets the separator
    // first and gives nothing.
    for (std::size_t i = path.size(); i > 0; --i) {
        const char c = path[i - 1];
        if (c == '.') return path.substr(i - 1);
        if (c == ' ' || c == '\\' || isPathSeparator(c)) return {};
    }
    return {};
}

int32_t CountMatchingFiles(std::string_view pattern) {
    return static_cast<int32_t>(matchingNames(splitPattern(pattern)).size());
}

bool GetMatchingFile(std::string_view pattern, std::string& out, int32_t index) {
    out.clear();
    const PatternParts parts = splitPattern(pattern);
    const std::vector<std::string> names = matchingNames(parts);
    if (index < 0 || static_cast<std::size_t>(index) >= names.size()) return false;
    out = parts.folder.empty() ? names[static_cast<std::size_t>(index)]
                               : joinPath(parts.folder, names[static_cast<std::size_t>(index)]);
    return true;
}

bool PickMatchingFile(std::string_view pattern, std::string& out, bool random) {
    out.clear();
    const int32_t count = CountMatchingFiles(pattern);
    // Also keeps the remainder below from dividing by 0.
    if (count <= 0) return false;
    // In turn, with 3 matches, a last index of 2 gives 3 % 3 = 0. A 7 left by a longer list gives
    // 8 % 3 = 2, so the index always fits the present count.
    const int32_t index = random ? rand() % count : (lastPicked.load(std::memory_order_relaxed) + 1) % count;
    // Stored before the lookup, so the turn moves on even if the lookup then fails.
    lastPicked.store(index, std::memory_order_relaxed);
    return GetMatchingFile(pattern, out, index);
}

int32_t lastPickedFileIndex() { return lastPicked.load(std::memory_order_relaxed); }
void setLastPickedFileIndex(int32_t index) { lastPicked.store(index, std::memory_order_relaxed); }

std::optional<Dib> LoadImageFile(std::string_view pattern, bool random, AnimationPosition* animation) {
    std::string path;
    if (!PickMatchingFile(pattern, path, random)) return std::nullopt;
    // Extensions compare without case; the path itself keeps its case, which
    // names another file on a system whose names have case.
    const std::string_view extension = FileExtension(path);
    // Without a position there is no picture, even though the file itself exists.
    if (extension == ".1") return animation ? loadAnimationFrame(path, *animation) : std::nullopt;
    // These extensions settle the reader: a file that fails as a BMP is not tried by content or by
    // filter.
    if (equalsNoCase(extension, ".bmp") || equalsNoCase(extension, ".dib") || equalsNoCase(extension, ".rle"))
        return loadBmpFile(path);
    return decodeFile(path);
}

} // namespace lumio
