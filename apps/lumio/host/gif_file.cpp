/*
 * Encodes 8-bit frames into an animated GIF held in memory, so nothing reaches the disk from here.
 * The constructor writes the header, each add() appends one picture with its own colour table, and
 * finish() closes the stream and hands over the bytes. Frames must be added before finish(), which
 * gives up the giflib handle. A shared `ok` flag links the steps: once one fails it stays false
 * and finish() returns an empty string.
 */
#include "apps/lumio/host/gif_file.h"

#include <gif_lib.h>

#include <array>
#include <vector>

namespace lumio {

// giflib keeps this object's address as its user data, so it must not move while the stream is
// open.
struct GifFile::Encoder {
    GifFileType* gif = nullptr;
    std::string bytes;
    int width = 0, height = 0;
    uint16_t delayCs = 0;
    int error = 0;
    bool ok = true;

    // giflib writes through this into `bytes`: the file is put in place whole.
    static int write(GifFileType* gif, const GifByteType* data, int length) {
        static_cast<Encoder*>(gif->UserData)->bytes.append(reinterpret_cast<const char*>(data),
                                                            static_cast<std::size_t>(length));
        // giflib takes a count other than `length` as a write error.
        return length;
    }
    // Returns the running state rather than this one status, so a chain of calls stops at the
    // first failure.
    bool check(int status) {
        if (status != GIF_OK) {
            ok = false;
            if (gif) error = gif->Error;
        }
        return ok;
    }
    // The screen and the loop for ever (the NETSCAPE2.0 application block).
    void begin() {
        gif = EGifOpen(this, write, &error);
        if (!gif) {
            ok = false;
            return;
        }
        // Extension blocks, used for the loop and the delays, exist only in GIF89a.
        EGifSetGifVersion(gif, true);
        static const GifByteType kApp[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        static const GifByteType kLoopForEver[] = {1, 0, 0};
        check(EGifPutScreenDesc(gif, width, height, 8, 0, nullptr)) &&
            check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE)) &&
            check(EGifPutExtensionBlock(gif, sizeof kApp, kApp)) &&
            check(EGifPutExtensionBlock(gif, sizeof kLoopForEver, kLoopForEver)) &&
            check(EGifPutExtensionTrailer(gif));
    }
};

GifFile::GifFile(int width, int height, uint16_t delayCs) : encoder_(std::make_unique<Encoder>()) {
    encoder_->width = width;
    encoder_->height = height;
    encoder_->delayCs = delayCs;
    encoder_->begin();
}

GifFile::~GifFile() {
    // Reached when finish() was not called; closing still writes into `bytes`, which outlives this
    // body.
    if (encoder_->gif) EGifCloseFile(encoder_->gif, nullptr);
}

bool GifFile::add(const gfx::Surface& picture, const gfx::ColourTable& colours) {
    Encoder& e = *encoder_;
    // A wrong size spoils the whole file, not just this frame. Testing `ok` first also covers a
    // null `gif` after a failed open.
    if (!e.ok || picture.width() != e.width || picture.height() != e.height) return e.ok = false;
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = e.delayCs;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    std::array<GifByteType, 4> extension{};
    const std::size_t length = EGifGCBToExtension(&control, extension.data());
    std::array<GifColorType, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = {static_cast<GifByteType>(colours[i] >> 16), static_cast<GifByteType>(colours[i] >> 8),
                    static_cast<GifByteType>(colours[i])};
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(table.size()), table.data());
    if (!map) return e.ok = false;
    const bool described = e.check(EGifPutExtension(e.gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length),
                                                    extension.data())) &&
                           e.check(EGifPutImageDesc(e.gif, 0, 0, e.width, e.height, false, map));
    // giflib copied the map into the image, so ours is freed whether or not the calls succeeded.
    GifFreeMapObject(map);
    // giflib takes rows as writable bytes; the frame's are copied.
    std::vector<GifPixelType> row(static_cast<std::size_t>(e.width));
    for (int y = 0; described && y < e.height && e.ok; ++y) {
        const uint8_t* from = picture.row(y);
        row.assign(from, from + e.width);
        e.check(EGifPutLine(e.gif, row.data(), e.width));
    }
    return e.ok;
}

std::string GifFile::finish() {
    Encoder& e = *encoder_;
    if (!e.gif) return {};
    const int status = EGifCloseFile(e.gif, &e.error);
    // Keeps the destructor from closing the stream a second time.
    e.gif = nullptr;
    if (status != GIF_OK) e.ok = false;
    return e.ok ? std::move(e.bytes) : std::string();
}

std::string GifFile::error() const {
    // Null when no giflib code was recorded, as after a frame of the wrong size.
    const char* text = GifErrorString(encoder_->error);
    return text ? text : "the GIF encoder failed";
}

} // namespace lumio
