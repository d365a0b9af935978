/*
 * Carries out GDI-style drawing calls for plug-ins on a gfx::Painter. A call comes in through the
 * function table kHost, has its handles looked up in the process-wide HandleTable, has its
 * colours, raster codes and points turned into gfx values, and is passed to the painter of its
 * device context. A handle that does not resolve ends the call with zero, FALSE, null or
 * CLR_INVALID before anything is drawn. A PluginDeviceContext enters itself in the table when
 * built and leaves it when destroyed. The table has its own lock; drawing has none and relies on
 * one thread using a context.
 */
#include "modules/plugin_gdi.h"

#include <array>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "gfx/colour.h"
#include "platform/plugin_library.h"
#include "pluginkit/lumio_gdi_host.h"

namespace lumio {

namespace {

// ---- the handle table ---------------------------------------------------------
//
// A handle is (generation << kIndexBits) | (index + 1): a slot reused for a
// new object gets a new generation, so the old handle no longer matches.

enum class ObjectKind : uint8_t { Free, Pen, Brush, DeviceContext };

// One slot of the table. The kind decides which of pen, brush and dc counts; the others keep their
// defaults.
struct GdiObject {
    ObjectKind kind = ObjectKind::Free;
    // Stays 0 until the slot is first filled; issued handles carry 1 or more.
    uint32_t generation = 0;
    gfx::Pen pen;
    gfx::Brush brush;
    // Not owned: the context takes its entry out in its own destructor, before its painter goes.
    PluginDeviceContext* dc = nullptr;
};

GdiObject penObject(gfx::Pen pen) {
    GdiObject o;
    o.kind = ObjectKind::Pen;
    o.pen = pen;
    return o;
}
GdiObject brushObject(gfx::Brush brush) {
    GdiObject o;
    o.kind = ObjectKind::Brush;
    o.brush = brush;
    return o;
}

// The first slot after the six stock objects has index 6, so its first handle is 1 << 20 | 7 =
// 0x100007, and after one reuse 0x200007.
constexpr int kIndexBits = 20;
constexpr uintptr_t kIndexMask = (uintptr_t{1} << kIndexBits) - 1;
// As GDI limits a process's objects: a plug-in that forgets to delete its
// pens runs out of them, not the process out of memory.
constexpr std::size_t kMaxObjects = 65536;
// The highest generation that fits above the index bits: with 64-bit pointers the full 32-bit
// range, with 32-bit pointers the 12 bits left, so 4095. A larger one would lose its top bits in
// handleOf and its handle would not match in at().
constexpr uint32_t kGenerationLimit =
    sizeof(uintptr_t) * 8 - kIndexBits >= 32 ? std::numeric_limits<uint32_t>::max()
                                              : (uint32_t{1} << (sizeof(uintptr_t) * 8 - kIndexBits)) - 1;

// The stock objects, in these slots from the start, never deleted.
constexpr std::array<int, 6> kStockIds = {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN};

class HandleTable {
public:
    // The order must be that of kStockIds, because stock() turns a position in that array straight
    // into a slot number.
    HandleTable() {
        const std::array<GdiObject, kStockIds.size()> stock = {
            brushObject(gfx::kWhiteBrush), brushObject(gfx::kBlackBrush), brushObject(gfx::kNullBrush),
            penObject(gfx::kWhitePen),     penObject(gfx::kBlackPen),     penObject(gfx::kNullPen)};
        for (GdiObject o : stock) {
            o.generation = 1;
            objects_.push_back(o);
        }
    }

    // Needs no lock: the answer comes from constants and from generation 1, which stock slots keep
    // because remove() does not clear them. An unknown id gives 0.
    uintptr_t stock(int id) const {
        for (std::size_t i = 0; i < kStockIds.size(); ++i)
            if (kStockIds[i] == id) return handleOf(i, 1);
        return 0;
    }
    // Judges by the slot number alone; remove() has at() check the generation first.
    bool isStock(uintptr_t h) const { return (h & kIndexMask) != 0 && (h & kIndexMask) <= kStockIds.size(); }

    uintptr_t add(GdiObject o) {
        std::lock_guard guard(lock_);
        std::size_t i;
        // Freed slots are reused first, the latest one before the others. The vector grows only
        // when none is free, up to kMaxObjects, which also counts stock objects and device
        // contexts. A full table answers 0, which callers pass on as a null handle.
        if (!free_.empty()) {
            i = free_.back();
            free_.pop_back();
        } else if (objects_.size() < kMaxObjects) {
            i = objects_.size();
            objects_.emplace_back();
        } else {
            return 0;
        }
        // Steps to the next generation, wrapping from the limit to 1 so that 0 is not issued. With
        // a limit of 4095, 4094 gives 4095, and 4095 % 4095 + 1 gives 1.
        const uint32_t g = objects_[i].generation % kGenerationLimit + 1;
        o.generation = g;
        objects_[i] = o;
        return handleOf(i, g);
    }

    // A copy of the live object behind the handle, if it is of one of those kinds.
    std::optional<GdiObject> find(uintptr_t h, ObjectKind kind, ObjectKind orKind) {
        std::lock_guard guard(lock_);
        const GdiObject* o = at(h);
        if (!o || (o->kind != kind && o->kind != orKind)) return std::nullopt;
        // Copied while the lock is held: a pointer into objects_ could dangle once another
        // thread's add() grows the vector.
        return *o;
    }

    // drawingObject is true to remove a pen or brush and false to remove a device context. A
    // plug-in's DeleteObject passes true, so it cannot take an HDC out of the table.
    bool remove(uintptr_t h, bool drawingObject) {
        std::lock_guard guard(lock_);
        GdiObject* o = at(h);
        // Deleting a live stock object reports success and changes nothing; a dead handle reports
        // failure.
        if (!o || isStock(h)) return o != nullptr;
        if ((o->kind == ObjectKind::DeviceContext) == drawingObject) return false;
        // The generation must survive the reset, or add() would begin at 1 again and old handles
        // would match the new object.
        const uint32_t generation = o->generation;
        *o = GdiObject{};
        o->generation = generation;
        free_.push_back((h & kIndexMask) - 1);
        return true;
    }

private:
    static uintptr_t handleOf(std::size_t index, uint32_t generation) {
        return uintptr_t{generation} << kIndexBits | (index + 1);
    }
    // Call with lock_ held, and do not keep the pointer after releasing it. The handle's whole
    // upper part is compared, so stray bits above the generation make it fail as well.
    GdiObject* at(uintptr_t h) {
        const uintptr_t index = h & kIndexMask;
        if (index == 0 || index > objects_.size()) return nullptr;
        GdiObject& o = objects_[index - 1];
        if (o.kind == ObjectKind::Free || uintptr_t{o.generation} != h >> kIndexBits) return nullptr;
        return &o;
    }

    std::mutex lock_;
    std::vector<GdiObject> objects_;
    std::vector<std::size_t> free_;
};

HandleTable& handles() {
    static auto* t = new HandleTable; // never destroyed: plug-ins may call during exit
    return *t;
}

uintptr_t handleOf(const void* h) { return reinterpret_cast<uintptr_t>(h); }

// The device context behind an HDC. Only its owner's thread draws on it and
// destroys it, so it stays valid for the call once found.
PluginDeviceContext* deviceContext(HDC dc) {
    auto o = handles().find(handleOf(dc), ObjectKind::DeviceContext, ObjectKind::DeviceContext);
    return o ? o->dc : nullptr;
}

// ---- colours --------------------------------------------------------------

struct FrameColours {
    std::array<uint32_t, 256> colourRef{}; // COLORREF (0x00bbggrr) of each frame value
    FrameColours() {
        for (int v = 0; v < 256; ++v) {
            const uint32_t c = frameDibColour(v); // 0x00RRGGBB
            // Swaps red and blue and leaves green in place: 0x00FF8000 becomes 0x000080FF.
            colourRef[static_cast<std::size_t>(v)] = (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16;
        }
    }
    // The first value in [first, last] whose colour is nearest to the COLORREF.
    uint8_t nearest(uint32_t ref, int first, int last) const {
        int best = first;
        int64_t bestDistance = std::numeric_limits<int64_t>::max();
        for (int v = first; v <= last; ++v) {
            const uint32_t c = colourRef[static_cast<std::size_t>(v)];
            int64_t d = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const int64_t delta = int64_t(ref >> shift & 0xFF) - int64_t(c >> shift & 0xFF);
                d += delta * delta;
            }
            // Strictly less, so the lowest value wins a tie.
            if (d < bestDistance) {
                bestDistance = d;
                best = v;
            }
        }
        return static_cast<uint8_t>(best);
    }
};
// Built on the first call and shared from then on; the language makes that initialisation
// thread-safe, and the table is constant afterwards.
const FrameColours& frameColours() {
    static const FrameColours c;
    return c;
}

// ---- the calls ------------------------------------------------------------

constexpr int kMaxPoints = 1 << 20;

// The 64-bit count lets int and DWORD counts arrive unchanged: a negative int falls below least,
// and a huge DWORD exceeds kMaxPoints instead of turning negative. Both limits are checked before
// memory is allocated or a point is read.
std::optional<std::vector<gfx::Point>> pointsOf(const POINT* points, int64_t count, int64_t least) {
    if (!points || count < least || count > kMaxPoints) return std::nullopt;
    std::vector<gfx::Point> out(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = {points[i].x, points[i].y};
    return out;
}

// A raster code outside these six gives no value, and the blit that asked returns FALSE.
std::optional<gfx::Rop> ropOf(DWORD rop) {
    switch (rop) {
    case SRCCOPY: return gfx::Rop::SrcCopy;
    case NOTSRCCOPY: return gfx::Rop::NotSrcCopy;
    case BLACKNESS: return gfx::Rop::Blackness;
    case WHITENESS: return gfx::Rop::Whiteness;
    case DSTINVERT: return gfx::Rop::DstInvert;
    case PATCOPY: return gfx::Rop::PatCopy;
    default: return std::nullopt;
    }
}

// The pen holds its table slot until deleteObject; a full table gives a null handle.
HPEN createPen(int style, int width, COLORREF colour) {
    // Dashed styles draw solid; widths below 1 are the one-pixel pen.
    const gfx::PenStyle s = style == PS_NULL ? gfx::PenStyle::Null : gfx::PenStyle::Solid;
    return reinterpret_cast<HPEN>(handles().add(penObject(gfx::CreatePen(s, width, pluginColour(colour)))));
}

HBRUSH createSolidBrush(COLORREF colour) {
    return reinterpret_cast<HBRUSH>(handles().add(brushObject(gfx::CreateSolidBrush(pluginColour(colour)))));
}

HGDIOBJ getStockObject(int object) { return reinterpret_cast<HGDIOBJ>(handles().stock(object)); }

// The kind of the object decides whether the pen or the brush is replaced. Both handles are
// resolved before anything changes, so a refused call leaves the old selection in place. The
// handle is recorded beside the painter's copy because the next call must answer it.
HGDIOBJ selectObject(HDC dc, HGDIOBJ object) {
    PluginDeviceContext* d = deviceContext(dc);
    const auto o = handles().find(handleOf(object), ObjectKind::Pen, ObjectKind::Brush);
    if (!d || !o) return nullptr;
    uintptr_t& selected = o->kind == ObjectKind::Pen ? d->selectedPen : d->selectedBrush;
    const uintptr_t previous = selected;
    selected = handleOf(object);
    if (o->kind == ObjectKind::Pen) d->painter().SelectObject(o->pen);
    else d->painter().SelectObject(o->brush);
    return reinterpret_cast<HGDIOBJ>(previous);
}

// A selected object may be deleted: the DC keeps drawing with its copy, as a
// value, and its handle (what SelectObject answers next) is simply refused.
BOOL deleteObject(HGDIOBJ object) { return handles().remove(handleOf(object), true) ? TRUE : FALSE; }

// Just these two modes are taken; another one returns 0 and leaves the current mode as it was. On
// success the answer is the mode before the call.
int setROP2(HDC dc, int mode) {
    PluginDeviceContext* d = deviceContext(dc);
    if (!d || (mode != R2_COPYPEN && mode != R2_NOT)) return 0;
    const gfx::Rop2 before = d->painter().SetROP2(mode == R2_NOT ? gfx::Rop2::Not : gfx::Rop2::CopyPen);
    return before == gfx::Rop2::Not ? R2_NOT : R2_COPYPEN;
}

int setPolyFillMode(HDC dc, int mode) {
    PluginDeviceContext* d = deviceContext(dc);
    if (!d || (mode != ALTERNATE && mode != WINDING)) return 0;
    const gfx::FillMode before =
        d->painter().SetPolyFillMode(mode == WINDING ? gfx::FillMode::Winding : gfx::FillMode::Alternate);
    return before == gfx::FillMode::Winding ? WINDING : ALTERNATE;
}

BOOL moveToEx(HDC dc, int x, int y, POINT* previous) {
    PluginDeviceContext* d = deviceContext(dc);
    if (!d) return FALSE;
    const gfx::Point before = d->painter().MoveToEx(x, y);
    if (previous) *previous = {before.x, before.y};
    return TRUE;
}

BOOL lineTo(HDC dc, int x, int y) {
    PluginDeviceContext* d = deviceContext(dc);
    return d && d->painter().LineTo(x, y);
}

BOOL polyline(HDC dc, const POINT* points, int count) {
    PluginDeviceContext* d = deviceContext(dc);
    const auto p = pointsOf(points, count, 2);
    return d && p && d->painter().Polyline(*p);
}

// A curve is a start point plus three points for each segment, so 4, 7 or 10 points pass. A count
// of 1 also leaves remainder 1 and is turned away by the minimum of 4.
BOOL polyBezier(HDC dc, const POINT* points, DWORD count) {
    PluginDeviceContext* d = deviceContext(dc);
    if (count % 3 != 1) return FALSE;
    const auto p = pointsOf(points, count, 4);
    return d && p && d->painter().PolyBezier(*p);
}

BOOL polygon(HDC dc, const POINT* points, int count) {
    PluginDeviceContext* d = deviceContext(dc);
    const auto p = pointsOf(points, count, 2);
    return d && p && d->painter().Polygon(*p);
}

BOOL rectangle(HDC dc, int left, int top, int right, int bottom) {
    PluginDeviceContext* d = deviceContext(dc);
    return d && d->painter().Rectangle(left, top, right, bottom);
}

BOOL ellipse(HDC dc, int left, int top, int right, int bottom) {
    PluginDeviceContext* d = deviceContext(dc);
    return d && d->painter().Ellipse(left, top, right, bottom);
}

// Answers the colour read back from the frame, which can differ from the one asked for because
// pluginColour may have picked the nearest value.
COLORREF setPixel(HDC dc, int x, int y, COLORREF colour) {
    PluginDeviceContext* d = deviceContext(dc);
    if (!d || !d->painter().SetPixel(x, y, pluginColour(colour))) return CLR_INVALID;
    return pluginColourRefOf(static_cast<uint8_t>(d->painter().GetPixel(x, y)));
}

// A negative pixel value, from the painter or for a dead HDC, becomes CLR_INVALID; it must be
// tested before the cast to uint8_t, which would turn -1 into 255.
COLORREF getPixel(HDC dc, int x, int y) {
    PluginDeviceContext* d = deviceContext(dc);
    const int v = d ? d->painter().GetPixel(x, y) : -1;
    return v < 0 ? CLR_INVALID : pluginColourRefOf(static_cast<uint8_t>(v));
}

BOOL patBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    PluginDeviceContext* d = deviceContext(dc);
    const auto r = ropOf(rop);
    return d && r && d->painter().PatBlt(x, y, width, height, *r);
}

BOOL bitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop) {
    PluginDeviceContext* d = deviceContext(dc);
    PluginDeviceContext* s = deviceContext(source);
    const auto r = ropOf(rop);
    // The order of the tests matters: the surface is dereferenced only after the source context
    // and its surface are known to exist.
    return d && s && r && s->painter().surface() &&
           d->painter().BitBlt(x, y, width, height, *s->painter().surface(), xSource, ySource, *r);
}

BOOL stretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSource, int ySource, int widthSource,
                int heightSource, DWORD rop) {
    PluginDeviceContext* d = deviceContext(dc);
    PluginDeviceContext* s = deviceContext(source);
    const auto r = ropOf(rop);
    return d && s && r && s->painter().surface() &&
           d->painter().StretchBlt(x, y, width, height, *s->painter().surface(), xSource, ySource, widthSource,
                                   heightSource, *r);
}

// Designated initialisers must follow the declaration order of LumioGdiHost, and a function
// pointer left out here would be null.
const LumioGdiHost kHost = {
    .size = sizeof(LumioGdiHost),
    .createPen = createPen,
    .createSolidBrush = createSolidBrush,
    .getStockObject = getStockObject,
    .selectObject = selectObject,
    .deleteObject = deleteObject,
    .setROP2 = setROP2,
    .setPolyFillMode = setPolyFillMode,
    .moveToEx = moveToEx,
    .lineTo = lineTo,
    .polyline = polyline,
    .polyBezier = polyBezier,
    .polygon = polygon,
    .rectangle = rectangle,
    .ellipse = ellipse,
    .setPixel = setPixel,
    .getPixel = getPixel,
    .patBlt = patBlt,
    .bitBlt = bitBlt,
    .stretchBlt = stretchBlt,
};

} // namespace

const LumioGdiHost& pluginGdiHost() { return kHost; }

// Only the two handles are recorded and the painter is not told, so they must name the pen and
// brush a new Painter starts with. The table keeps this address, so the object must not move. If
// the table is full, handle_ is 0 and plug-ins get a null HDC.
PluginDeviceContext::PluginDeviceContext(gfx::Surface& frame) : painter_(frame) {
    selectedPen = handles().stock(BLACK_PEN);
    selectedBrush = handles().stock(WHITE_BRUSH);
    GdiObject o;
    o.kind = ObjectKind::DeviceContext;
    o.dc = this;
    handle_ = handles().add(o);
}

PluginDeviceContext::~PluginDeviceContext() {
    if (handle_) handles().remove(handle_, false);
}

// The top byte tells how to read the rest. 0x10 counts as a direct frame value only with 0xFF in
// the next byte: 0x10FF0005 is value 5, while 0x10000005 falls through and is matched as the
// colour with red 5.
gfx::Colour pluginColour(uint32_t c) {
    const FrameColours& frame = frameColours();
    switch (c >> 24) {
    case 0x01: return gfx::paletteIndex(static_cast<int>(c & 0xFFFF));
    case 0x02:
        return gfx::dibIndex(frame.nearest(c & 0xFFFFFF, gfx::kFirstLogicalValue,
                                           gfx::kFirstLogicalValue + gfx::kLogicalEntries - 1));
    case 0x10:
        if ((c & 0x00FF0000) == 0x00FF0000) return gfx::dibIndex(static_cast<int>(c & 0xFF));
        break;
    default: break;
    }
    // The top byte is masked off, so an unknown one is ignored and the search covers the whole
    // frame table.
    return gfx::dibIndex(frame.nearest(c & 0xFFFFFF, 0, 255));
}

// No range check is needed: a uint8_t cannot exceed the table's last index, 255.
uint32_t pluginColourRefOf(uint8_t value) { return frameColours().colourRef[value]; }

} // namespace lumio
