#pragma once
// The on-screen overlays: small boxes over the running display with the name
// of the display that has just started, the companion's track information
// when a new track begins, and the frame-rate read-out.
//
// Two threads share each box's record. The display thread sets its text and
// when it hides, once per frame (OverlaySet::update...); the window's thread
// lays the box out, shows and hides it in its own 100 ms step
// (overlayTimerStep), through an OverlayView: a child window on Windows, a
// picture put over the presented frame on Linux. The display thread never
// touches a window: where a step must run at once, it asks the window side
// through the set's wake-up.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gfx/geometry.h"
#include "platform/shared_block.h"

namespace lumio {

// hideAt values with a meaning of their own.
inline constexpr uint32_t kOverlayHideNow = 0;
inline constexpr uint32_t kOverlaySticky = 0xFFFFFFFEu; // stays until told otherwise
inline constexpr uint32_t kOverlayStepMs = 100;          // the window side's step
inline constexpr uint32_t kTrackShownMs = 4146;          // a new track's information
inline constexpr uint32_t kFrameRateStoreAfterMs = 20000;
inline constexpr std::size_t kOverlayTextSize = 1024;
// Room around the text: the box is the text's extent plus these, at most the area.
inline constexpr int kOverlayExtraWidth = 48;
inline constexpr int kOverlayExtraHeight = 24;
// The text is drawn inside the box less this margin on every side.
inline constexpr int kOverlayTextMargin = 12;
// The band of the textured style's bevel.
inline constexpr int kOverlayTextureBand = 12;
// The font the boxes are measured with: Arial at 10 points (at 96 dots per inch).
inline constexpr int kOverlayFontHeight = -(10 * 96 / 72);

// How a box looks: a textured frame on screens of more than 8 bits, a grey
// 3-D panel with black text on palette screens.
enum class OverlayStyle : int32_t { Textured = 1, Panel = 2 };
OverlayStyle overlayStyleFor(int screenBitsPerPixel);

// Where a box goes in the area (`position`): 0 top left, 2 bottom left,
// 3 top centre, 4 centre, 5 bottom centre, 6 top right, 8 bottom right.
// Positions 1 and 7 leave a box where it is (no answer).
std::optional<gfx::Point> overlayOrigin(int32_t position, const gfx::Rect& area, gfx::Size box);
// The box for a text of that extent: 48 wider and 24 higher, at most the area.
gfx::Size overlayBoxSize(gfx::Size textExtent, const gfx::Rect& area);
// Whether a box with this hideAt is to be hidden at `now`: at once for
// kOverlayHideNow, never while sticky, else once the tick is past it.
bool overlayHideDue(uint32_t hideAt, uint32_t now);

// Text one thread writes and another reads whole: atomic bytes under
// a sequence count that is odd while a write is under way, so a reader
// retries instead of keeping a half-written text.
class SharedText {
public:
    void store(std::string_view text);
    std::string load() const;

private:
    std::atomic<uint32_t> sequence_{0};
    std::array<std::atomic<char>, kOverlayTextSize> bytes_{};
};

// One box's record.
struct OverlayRecord {
    std::atomic<int32_t> position{0};
    std::atomic<uint32_t> hideAt{kOverlayHideNow};
    std::atomic<int32_t> layoutPending{0}; // the text changed: measure, place and show at the next step
    std::atomic<int32_t> visible{0};
    std::atomic<int32_t> style{static_cast<int32_t>(OverlayStyle::Textured)};
    SharedText text; // lines separated by "\n"
};

// What the window side does for one box.
class OverlayView {
public:
    virtual ~OverlayView() = default;
    // The extent of the text in the overlay font, lines one below the other.
    virtual gfx::Size measureText(std::string_view text) = 0;
    virtual void hide() = 0;
    // Shows the box with that text at `origin` (none: where it is), `size` big.
    virtual void show(std::optional<gfx::Point> origin, gfx::Size size, const std::string& text) = 0;
};

// A box's step on the window's thread, every kOverlayStepMs and whenever the
// display thread asks for one: hides it when due, else lays out and shows a
// changed text.
void overlayTimerStep(OverlayRecord& record, OverlayView& view, const gfx::Rect& area, uint32_t now);

// The three boxes of a saver window and the per-process state behind them.
class OverlaySet {
public:
    enum Box : int { Name, Track, FrameRate, kBoxCount };

    // `wake` asks the window side to run a box's step soon (from the display
    // thread); it may be empty when the window side steps often anyway.
    explicit OverlaySet(OverlayStyle style, std::function<void(Box)> wake = {});

    OverlayRecord& record(Box box) { return records_[static_cast<std::size_t>(box)]; }
    // The rectangle the positions refer to: the saver window's client area.
    void setArea(const gfx::Rect& area);
    gfx::Rect area() const;
    // Runs every box's step.
    void step(const std::array<OverlayView*, kBoxCount>& views, uint32_t now);

    // ---- the display thread, once per frame
    // The display's name, shown for `showNameSeconds` when it changes, or
    // kept while `sticky` (T).
    void updateName(std::string_view name, int32_t showNameSeconds, bool sticky, uint32_t now);
    // While the companion runs: its three track texts for kTrackShownMs when
    // the track identifier changes (when `announce`, the "Display track info"
    // option), or kept while `sticky` (I).
    void updateTrack(const SharedBlock& block, bool announce, bool sticky, uint32_t now);
    // Counts the frame; `displayStarted` on the first frame of a display
    // restarts the measurement. While `on` (Escape) the box shows the rate
    // whenever it changes.
    void updateFrameRate(bool displayStarted, bool on, uint32_t now);
    // The rate as last computed (frames per second since the display started).
    uint32_t frameRate() const { return rate_; }
    // Whether the rate is stored as "FPS" once, 20 s into a display (a
    // render's virtual time says nothing about the machine).
    void storeFrameRate(bool on) { storeRate_ = on; }

private:
    void hideNow(Box box);
    void announce(Box box, const std::string& text, uint32_t hideAt);

    std::array<OverlayRecord, kBoxCount> records_;
    std::function<void(Box)> wake_;
    std::array<std::atomic<int32_t>, 4> area_{};
    // The display thread's own.
    std::string lastName_;
    int32_t lastTrack_ = 0;
    uint32_t frames_ = 0;
    uint32_t startTick_ = 0;
    uint32_t rate_ = 0;
    uint32_t lastRateShown_ = 0;
    bool rateStored_ = false;
    bool storeRate_ = true;
};

// The companion's track information as the box shows it: texts 3, 1 and 2,
// the empty ones left out, one per line, each cut to its field with control
// characters shown as blanks.
std::string trackInformation(const SharedBlock& block);

} // namespace lumio
