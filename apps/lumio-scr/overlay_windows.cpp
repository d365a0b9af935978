/*
 * Puts the boxes of an OverlaySet on screen as child windows of the saver window. Each window owns
 * an InfoMessage, through which overlayTimerStep measures, moves, shows and hides it, while paint
 * draws what the box's record holds at that moment. A wake-up from the display thread is only
 * posted, through the atomic handles in windows_, so window work stays on the thread that called
 * create. The InfoMessage objects point into set_, so the windows must be gone before the
 * OverlayWindows object is, which its destructor sees to.
 */
#include "apps/lumio-scr/overlay_windows.h"

#include <string>
#include <vector>

#include "apps/lumio-scr/texture_gdi.h"
#include "platform/clock.h"
#include "runtime/overlay_art.h"
#include "runtime/textured_bevel.h"

namespace lumio::scr {

namespace {

constexpr const char* kClassName = "InfoMessageClass";
constexpr const char* kTextureName = "MESSAGETEXTURE";
// The wake-up posted by the OverlayWindows constructor carries this id too, so the window
// procedure treats it like a timer tick.
constexpr UINT_PTR kTimerId = 1;
// A placeholder: show() gives the box its real size in the same call that makes it visible.
constexpr int kInitialSize = 5;
constexpr int kMeasureStart = 12; // the rectangle DT_CALCRECT starts from
constexpr int kEtchInset = 4;

// One box's window: its record, and what its steps and paints need.
struct InfoMessage final : OverlayView {
    HWND window = nullptr;
    // Points into the OverlaySet and is not owned.
    OverlayRecord* record = nullptr;
    OverlaySet* set = nullptr;
    HFONT font = nullptr; // the measuring font, made on first use

    // DT_CALCRECT draws nothing and only fits r to the text. Without DT_SINGLELINE a newline
    // starts a new line, so a text of several lines yields its widest line and total height.
    gfx::Size measureText(std::string_view text) override {
        HDC dc = GetDC(window);
        // Ten points are turned into pixels: at 96 dots per inch MulDiv gives 13, and the minus
        // sign asks for that character height rather than cell height. The font is kept for later
        // calls and deleted in WM_NCDESTROY.
        if (!font)
            font = CreateFontA(-MulDiv(10, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                               ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_SWISS, "Arial");
        HGDIOBJ old = SelectObject(dc, font);
        RECT r{0, 0, kMeasureStart, kMeasureStart};
        DrawTextA(dc, text.data(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_VCENTER | DT_CENTER);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        return {r.right - r.left, r.bottom - r.top};
    }
    void hide() override { ShowWindow(window, SW_HIDE); }
    // Without an origin SWP_NOMOVE keeps the box where it is, and the zeros passed as its position
    // are ignored. SWP_NOACTIVATE leaves the activation where it was.
    void show(std::optional<gfx::Point> origin, gfx::Size size, const std::string&) override {
        const UINT move = origin ? 0 : SWP_NOMOVE;
        SetWindowPos(window, HWND_TOP, origin ? origin->x : 0, origin ? origin->y : 0, size.cx, size.cy,
                     move | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // A new text in a box of unchanged size would not cause a repaint by itself, so the whole
        // box is marked. UpdateWindow then paints at once instead of waiting for the queue to
        // empty.
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    }
};

// The texture, loaded once: every box paints with it. Without the resource
// the bevel is white.
const OverlayTexture& messageTexture() {
    // Filled at the first textured paint; a program whose boxes are all panels never loads it.
    static const OverlayTexture texture = [] {
        OverlayTexture t;
        loadTexture(GetModuleHandleA(nullptr), kTextureName, t.bgr, t.width, t.height);
        return t;
    }();
    return texture;
}

// The textured bevel of band 12 over the client area; answers the texture's
// text colour.
COLORREF paintTextured(HDC dc, const RECT& client) {
    const OverlayTexture& texture = messageTexture();
    const BevelPicture bevel = makeTexturedBevel(texture.bgr, texture.width, texture.height, client.right,
                                                 client.bottom, kOverlayTextureBand);
    drawBgr(dc, 0, 0, bevel.width, bevel.height, bevel.bgr);
    return RGB(bevel.textRed, bevel.textGreen, bevel.textBlue);
}

void paint(InfoMessage& box) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(box.window, &ps);
    RECT client{};
    GetClientRect(box.window, &client);
    COLORREF textColour = RGB(0, 0, 0);
    if (static_cast<OverlayStyle>(box.record->style.load()) == OverlayStyle::Panel) {
        RECT edge = client;
        DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT | BF_MIDDLE);
        RECT etched = client;
        InflateRect(&etched, -kEtchInset, -kEtchInset);
        DrawEdge(dc, &etched, EDGE_ETCHED, BF_RECT);
    } else {
        textColour = paintTextured(dc, client);
    }
    // The local copy keeps the measuring and the drawing pass on the same text, even if the record
    // changes between them.
    const std::string text = box.record->text.load();
    HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    RECT inner = client;
    InflateRect(&inner, -kOverlayTextMargin, -kOverlayTextMargin);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &inner, DT_CALCRECT | DT_CENTER);
    // The extra 1 makes up for the halving that rounds down. A text 81 wide gives 41, so in a
    // client area 120 wide the rectangle runs from 19 to 101, which is 82 wide and holds the text.
    const int halfWidth = (inner.right - inner.left) / 2 + 1, halfHeight = (inner.bottom - inner.top) / 2 + 1;
    const int cx = client.right / 2, cy = client.bottom / 2;
    RECT centred{cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, textColour);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &centred, DT_CENTER);
    SelectObject(dc, old);
    EndPaint(box.window, &ps);
}

LRESULT CALLBACK infoMessageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* box = reinterpret_cast<InfoMessage*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    switch (msg) {
    case WM_NCCREATE: {
        auto* made = static_cast<InfoMessage*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
        // Stored here because CreateWindowExA has not returned the handle yet. A message that
        // arrives before this one finds no box, which is why the other cases test for it.
        made->window = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made));
        break;
    }
    case WM_CREATE:
        SetTimer(hwnd, kTimerId, kOverlayStepMs, nullptr);
        return 0;
    case WM_TIMER:
        if (box && wp == kTimerId) overlayTimerStep(*box->record, *box, box->set->area(), systemClock().ticks());
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint covers the whole box
    case WM_PAINT:
        if (box) {
            paint(*box);
            return 0;
        }
        break;
    case WM_NCHITTEST:
        return HTTRANSPARENT; // clicks and movements are the saver window's
    // The last message a window gets, whether it is destroyed by ~OverlayWindows or along with its
    // parent, so the InfoMessage is freed here.
    case WM_NCDESTROY:
        KillTimer(hwnd, kTimerId);
        if (box) {
            if (box->font) DeleteObject(box->font);
            delete box;
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

} // namespace

// The callback captures this and looks the window up at each call. A box without a window has a
// null handle, and nothing is posted. PostMessageA does not wait, so the display thread is not
// held up by a paint.
OverlayWindows::OverlayWindows(int screenBitsPerPixel)
    : set_(overlayStyleFor(screenBitsPerPixel), [this](OverlaySet::Box box) {
          // From the display thread: the step runs on the box's own thread.
          if (HWND w = windows_[static_cast<std::size_t>(box)].load()) PostMessageA(w, WM_TIMER, kTimerId, 0);
      }) {}

// The handle is taken out of its slot first, so a later wake-up finds null. IsWindow passes over
// boxes already destroyed with the saver window. DestroyWindow works only on the thread that
// created the window, so this must run on the thread that called create.
OverlayWindows::~OverlayWindows() {
    for (std::atomic<HWND>& w : windows_)
        if (HWND h = w.exchange(nullptr); h && IsWindow(h)) DestroyWindow(h);
}

void OverlayWindows::setArea(HWND saver) {
    RECT client{};
    GetClientRect(saver, &client);
    set_.setArea({client.left, client.top, client.right, client.bottom});
}

void OverlayWindows::create(HWND saver) {
    setArea(saver);
    // A repeated call only refreshes the area once the first box has its window.
    if (windows_[0].load()) return;
    // The frame is put on the saver window's device context: the boxes are
    // left out of it, so a present never paints over them.
    SetWindowLongPtrA(saver, GWL_STYLE, GetWindowLongPtrA(saver, GWL_STYLE) | WS_CLIPCHILDREN);
    WNDCLASSA wc{};
    wc.lpfnWndProc = infoMessageProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = nullptr;
    wc.lpszClassName = kClassName;
    // Nothing here unregisters the class, so a later OverlayWindows in the same process finds it
    // present, and that counts as success.
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return;
    for (int b = 0; b < OverlaySet::kBoxCount; ++b) {
        auto* box = new InfoMessage;
        // Both pointers are set before CreateWindowExA, because that call already runs
        // infoMessageProc with this object.
        box->record = &set_.record(OverlaySet::Box(b));
        box->set = &set_;
        HWND w = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, kInitialSize, kInitialSize,
                                 saver, nullptr, wc.hInstance, box);
        if (!w) {
            delete box;
            continue;
        }
        // From here on the display thread's wake-ups reach the box; until then only its timer
        // steps it.
        windows_[static_cast<std::size_t>(b)].store(w);
    }
}

} // namespace lumio::scr
