#include "runtime/overlays.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "base/ticks.h"
#include "platform/settings_store.h"
#include "store/settings.h"

namespace lumio {

namespace {

// Where each box sits: the name at the top centre, the track at the bottom
// centre, the frame rate at the top right.
constexpr std::array<int32_t, OverlaySet::kBoxCount> kBoxPositions = {3, 5, 6};
constexpr std::string_view kFrameRateValue = "FPS";

// A hide time `ms` from now that is neither of the two special values.
uint32_t hideAfter(uint32_t now, uint32_t ms) {
    const uint32_t at = now + ms;
    return at == kOverlayHideNow || at == kOverlaySticky ? at + 2 : at;
}

} // namespace

OverlayStyle overlayStyleFor(int screenBitsPerPixel) {
    return screenBitsPerPixel < 9 ? OverlayStyle::Panel : OverlayStyle::Textured;
}

std::optional<gfx::Point> overlayOrigin(int32_t position, const gfx::Rect& area, gfx::Size box) {
    const int centreX = (area.left + area.right) / 2 - box.cx / 2;
    const int centreY = (area.top + area.bottom) / 2 - box.cy / 2;
    const int right = area.right - box.cx, bottom = area.bottom - box.cy;
    switch (position) {
    case 0: return gfx::Point{area.left, area.top};
    case 2: return gfx::Point{area.left, bottom};
    case 3: return gfx::Point{centreX, area.top};
    case 4: return gfx::Point{centreX, centreY};
    case 5: return gfx::Point{centreX, bottom};
    case 6: return gfx::Point{right, area.top};
    case 8: return gfx::Point{right, bottom};
    default: return std::nullopt;
    }
}

gfx::Size overlayBoxSize(gfx::Size textExtent, const gfx::Rect& area) {
    return {std::min(textExtent.cx + kOverlayExtraWidth, area.width()),
            std::min(textExtent.cy + kOverlayExtraHeight, area.height())};
}

bool overlayHideDue(uint32_t hideAt, uint32_t now) {
    if (hideAt == kOverlayHideNow) return true;
    return hideAt != kOverlaySticky && tickAfter(now, hideAt);
}

// A sequence lock without fences: the bytes are stored with release and
// loaded with acquire, so a reader that sees any byte of a new text also sees
// the odd count stored before it, and its second look at the count cannot
// come before its reads.
void SharedText::store(std::string_view text) {
    const uint32_t s = sequence_.load(std::memory_order_relaxed);
    sequence_.store(s + 1, std::memory_order_relaxed);
    const std::size_t n = std::min(text.size(), kOverlayTextSize - 1);
    for (std::size_t i = 0; i < n; ++i) bytes_[i].store(text[i], std::memory_order_release);
    bytes_[n].store('\0', std::memory_order_release);
    sequence_.store(s + 2, std::memory_order_release);
}

std::string SharedText::load() const {
    std::string out;
    while (true) {
        const uint32_t before = sequence_.load(std::memory_order_acquire);
        if (before & 1) {
            std::this_thread::yield();
            continue;
        }
        out.clear();
        for (const std::atomic<char>& b : bytes_) {
            const char c = b.load(std::memory_order_acquire);
            if (c == '\0') break;
            out.push_back(c);
        }
        if (sequence_.load(std::memory_order_relaxed) == before) return out;
    }
}

void overlayTimerStep(OverlayRecord& record, OverlayView& view, const gfx::Rect& area, uint32_t now) {
    if (overlayHideDue(record.hideAt.load(), now)) {
        if (record.visible.exchange(0)) view.hide();
        return;
    }
    if (!record.layoutPending.exchange(0)) return;
    const std::string text = record.text.load();
    const gfx::Size size = overlayBoxSize(view.measureText(text), area);
    record.visible.store(1);
    view.show(overlayOrigin(record.position.load(), area, size), size, text);
}

OverlaySet::OverlaySet(OverlayStyle style, std::function<void(Box)> wake) : wake_(std::move(wake)) {
    for (int b = 0; b < kBoxCount; ++b) {
        records_[static_cast<std::size_t>(b)].position.store(kBoxPositions[static_cast<std::size_t>(b)]);
        records_[static_cast<std::size_t>(b)].style.store(static_cast<int32_t>(style));
    }
}

void OverlaySet::setArea(const gfx::Rect& area) {
    area_[0].store(area.left);
    area_[1].store(area.top);
    area_[2].store(area.right);
    area_[3].store(area.bottom);
}

gfx::Rect OverlaySet::area() const { return {area_[0].load(), area_[1].load(), area_[2].load(), area_[3].load()}; }

void OverlaySet::step(const std::array<OverlayView*, kBoxCount>& views, uint32_t now) {
    const gfx::Rect where = area();
    for (int b = 0; b < kBoxCount; ++b)
        if (OverlayView* v = views[static_cast<std::size_t>(b)]) overlayTimerStep(record(Box(b)), *v, where, now);
}

void OverlaySet::hideNow(Box box) {
    OverlayRecord& r = record(box);
    r.hideAt.store(kOverlayHideNow);
    // Only a box that is up (or about to be) has anything to hide.
    if (wake_ && (r.visible.load() || r.layoutPending.load())) wake_(box);
}

// Laid out and shown at the box's next step: a read-out whose number changes
// every frame still moves at the timer's pace.
void OverlaySet::announce(Box box, const std::string& text, uint32_t hideAt) {
    OverlayRecord& r = record(box);
    r.text.store(text);
    r.hideAt.store(hideAt);
    r.layoutPending.store(1);
}

void OverlaySet::updateName(std::string_view name, int32_t showNameSeconds, bool sticky, uint32_t now) {
    OverlayRecord& r = record(Name);
    if ((showNameSeconds <= 0 && !sticky) || (!sticky && r.hideAt.load() == kOverlaySticky)) {
        hideNow(Name);
        return;
    }
    const bool changed = name != lastName_;
    if (!changed && !(sticky && !r.visible.load())) return;
    if (changed) hideNow(Name); // the old name goes first
    lastName_ = name;
    announce(Name, lastName_, sticky ? kOverlaySticky : hideAfter(now, static_cast<uint32_t>(showNameSeconds) * 1000u));
}

void OverlaySet::updateTrack(const SharedBlock& block, bool announceTracks, bool sticky, uint32_t now) {
    if (!block.valid() || block.companionRunning() == 0) return;
    OverlayRecord& r = record(Track);
    const uint32_t hideAt = r.hideAt.load();
    if (!sticky && hideAt == kOverlaySticky) {
        r.hideAt.store(kOverlayHideNow); // gone at its next step
        return;
    }
    const int32_t id = block.trackIdentifier();
    if (id == lastTrack_ && (!sticky || hideAt == kOverlaySticky)) return;
    if (!sticky && !announceTracks) {
        lastTrack_ = id; // the option is off: only I shows the track
        return;
    }
    const std::string text = trackInformation(block);
    if (text.empty()) return; // tried again next frame
    announce(Track, text, sticky ? kOverlaySticky : hideAfter(now, kTrackShownMs));
    lastTrack_ = id;
}

void OverlaySet::updateFrameRate(bool displayStarted, bool on, uint32_t now) {
    if (displayStarted) {
        frames_ = 0;
        startTick_ = now;
    } else if (now != startTick_) {
        rate_ = static_cast<uint32_t>(uint64_t{frames_} * 1000u / (now - startTick_));
    }
    ++frames_;
    if (storeRate_ && !rateStored_ && now - startTick_ > kFrameRateStoreAfterMs) {
        rateStored_ = true;
        SetSaverInt(kFrameRateValue, static_cast<int32_t>(rate_), kRegDword);
    }
    if (!on) {
        hideNow(FrameRate);
        lastRateShown_ = 0;
        return;
    }
    if (rate_ != lastRateShown_) {
        char text[32];
        std::snprintf(text, sizeof text, "%lu frames/second", static_cast<unsigned long>(rate_));
        announce(FrameRate, text, kOverlaySticky);
    }
    lastRateShown_ = rate_;
}

std::string trackInformation(const SharedBlock& block) {
    std::string out;
    for (int index : {2, 0, 1}) {
        std::string line = block.trackText(index);
        if (line.empty()) continue;
        for (char& c : line)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
        if (!out.empty()) out += '\n';
        out += line;
    }
    return out;
}

} // namespace lumio
