#pragma once
// Screen captures and the wallpaper: the picture shown, saved as a numbered
// BMP file, "LUM-0001.BMP" and on in the capture folder ("Capture"), or
// "BACK0001.BMP" and on in the wallpaper folder, which the desktop is then
// asked to show tiled.
//
// Numbers start after the files of the folder (counted, once per process)
// and never replace a file: a name that is taken is passed over, also when
// another saver took it a moment before. A capture that cannot be written (no
// folder, a read-only one, a full disk) sounds the error beep and writes
// nothing; the number waits for the next.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gfx/colour.h"
#include "images/bmp_writer.h"
#include "platform/wallpaper.h"
#include "store/options.h"

namespace lumio {

// What a capture takes: the frame as shown, and the display palette's 236
// colours for files of palette screens.
struct CaptureInput {
    CaptureSource source;
    const std::array<gfx::PaletteEntry, gfx::kLogicalEntries>* palette = nullptr;
};

class ScreenCaptures {
public:
    using WallpaperSetter = std::function<WallpaperAnswer(const std::string& path)>;
    using Say = std::function<void(std::string_view message)>;

    // `setWallpaper` tells the desktop; `say` tells the user what could not
    // be done (none: nothing is said).
    explicit ScreenCaptures(WallpaperSetter setWallpaper = setDesktopWallpaper, Say say = {});

    // The capture step: a file in the capture folder at 100 % when
    // `fullSize` (the shared block's full-size request), else at
    // "CaptureScale", tiled when "CaptureTile". Answers the file written.
    std::optional<std::string> capture(const CaptureInput& input, const Options& options, bool fullSize);
    // The wallpaper's file, in the wallpaper folder (at 100 % for the shared
    // block's request); answers it.
    std::optional<std::string> writeWallpaper(const CaptureInput& input, const Options& options, bool fullSize);
    // Makes that file the desktop's wallpaper; answers whether the desktop
    // took it (else it says why, and the file stays).
    bool showAsWallpaper(const std::string& path);

private:
    struct Series {
        std::string_view prefix; // "LUM-" or "BACK"
        std::string_view what;   // for messages
        uint32_t next = 0;       // 0: not counted yet
    };
    std::optional<std::string> writeNumbered(Series& series, const std::string& folder, const CaptureInput& input,
                                             const Options& options, bool fullSize);
    void failed(const std::string& what);

    WallpaperSetter setWallpaper_;
    Say say_;
    Series captures_{"LUM-", "captures"};
    Series wallpapers_{"BACK", "wallpapers"};
    std::string lastFailure_; // said once until a write succeeds
};

} // namespace lumio
