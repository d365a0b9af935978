/*
 * Turns the picture on screen into a numbered BMP file and can hand such a file to the desktop as
 * wallpaper. Captures and wallpapers share one path, writeNumbered, and differ in folder and in
 * the Series that holds their prefix and next number. Both also share the last failure text, so a
 * successful write of either kind lets an earlier message be said again.
 */
#include "runtime/captures.h"

#include <cstdio>

#include "images/dib.h"
#include "platform/files.h"
#include "runtime/services.h"
#include "store/settings.h"

namespace lumio {

namespace {

constexpr int32_t kFullScale = 100;
// Names passed over because another saver took them meanwhile, at most.
constexpr int kRaceRetries = 16;

// The precision pads with zeros to four digits but does not cut: 7 gives "LUM-0007.BMP", 12345
// gives "LUM-12345.BMP". The prefix is passed with its length because a string_view need not end
// in a null.
std::string numberedName(std::string_view prefix, uint32_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "%.*s%.4lu.BMP", static_cast<int>(prefix.size()), prefix.data(),
                  static_cast<unsigned long>(number));
    return name;
}

} // namespace

ScreenCaptures::ScreenCaptures(WallpaperSetter setWallpaper, Say say)
    : setWallpaper_(std::move(setWallpaper)), say_(std::move(say)) {}

// Beeps at each failure, but a message equal to the last one is not said again.
void ScreenCaptures::failed(const std::string& what) {
    errorBeep();
    if (say_ && what != lastFailure_) say_(what);
    lastFailure_ = what;
}

std::optional<std::string> ScreenCaptures::writeNumbered(Series& series, const std::string& folder,
                                                         const CaptureInput& input, const Options& options,
                                                         bool fullSize) {
    if (!createFolders(folder)) {
        failed("cannot make the folder " + folder + " for the " + std::string(series.what) + ": " +
               describeFileFailure(lastFileFailure()));
        return std::nullopt;
    }
    // With LUM-0001 and LUM-0003 present the count gives 3; that name is taken, so the loop below
    // moves on to 4.
    if (series.next == 0)
        series.next = static_cast<uint32_t>(findFiles(folder, std::string(series.prefix) + "*.BMP").size()) + 1;
    Dib picture;
    const int32_t scale = fullSize ? kFullScale : options.captureScale;
    if (!capturePicture(input.source, input.palette, input.source.frame.width(), input.source.frame.height(), scale,
                        options.captureTile != 0, picture)) {
        failed("the picture of the screen could not be made");
        return std::nullopt;
    }
    const std::vector<uint8_t> bytes = bmpFileBytes(picture);
    const std::string_view file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (int tries = 0; tries < kRaceRetries; ++tries) {
        // Files are counted, not searched for the highest number: a number
        // whose file is there (a gap before it) is passed over.
        std::string path = joinPath(folder, numberedName(series.prefix, series.next));
        while (fileExists(path)) path = joinPath(folder, numberedName(series.prefix, ++series.next));
        // Cleared so that the check after a failed write sees this attempt's error and not an
        // older one.
        clearFileFailure();
        if (writeNewFileAtomic(path, file)) {
            ++series.next;
            lastFailure_.clear();
            return path;
        }
        // Exists means the name was taken after fileExists looked; the next round steps past it.
        // Another error would not go away with a new number, so it ends the loop.
        if (lastFileFailure().error != FileError::Exists) break;
    }
    failed("cannot write " + joinPath(folder, numberedName(series.prefix, series.next)) + ": " +
           describeFileFailure(lastFileFailure()));
    return std::nullopt;
}

std::optional<std::string> ScreenCaptures::capture(const CaptureInput& input, const Options& options, bool fullSize) {
    return writeNumbered(captures_, CaptureFolder(), input, options, fullSize);
}

std::optional<std::string> ScreenCaptures::writeWallpaper(const CaptureInput& input, const Options& options,
                                                          bool fullSize) {
    return writeNumbered(wallpapers_, wallpaperFolder(), input, options, fullSize);
}

// A refusal does not go through failed(): there is no beep, and the message is repeated each time.
bool ScreenCaptures::showAsWallpaper(const std::string& path) {
    if (!setWallpaper_) return false;
    const WallpaperAnswer answer = setWallpaper_(path);
    if (!answer.set && say_) say_("the wallpaper " + path + " is kept, but not shown: " + answer.why);
    return answer.set;
}

} // namespace lumio
