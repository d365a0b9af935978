/*
 * Gives the model config::InteractivePreview a real popup window in which a saver runs as a child.
 * Control runs both ways: window messages pass through windowProc() and handle() to the model, and
 * the model calls back here to create, place, show or destroy the window. window_ is set during
 * WM_NCCREATE and cleared when the window ends, so timers and window calls test it first. The
 * saver child is kept from input, so that clicks reach the preview window, and gets its keys sent
 * by hand. Depending on the screen's colour depth, the frame is the system's or a textured one
 * painted here.
 */
#include "apps/lumio-scr/pages/interactive_preview_window.h"

#include <windowsx.h>

#include <algorithm>

#include "apps/lumio-scr/pages/sheet_host.h"
#include "apps/lumio-scr/texture_gdi.h"
#include "resources/resource_ids.h"
#include "runtime/textured_bevel.h"

namespace lumio::scr {

namespace {

constexpr const char* kClassName = "InteractivePreviewClass";
constexpr const char* kTitle = "Preview Window";
constexpr UINT_PTR kRestartTimer = 667;
constexpr const char* kSaverClassName = "WindowsScreenSaverClass";
// The self-drawn frame's thickness: WM_NCCALCSIZE takes it off the client area and paintFrame()
// paints just that band, so both must use the same value.
constexpr int kBand = config::kPreviewFrameBand;

// Turns the model's answer into a Windows hit code; Default hands back what the system said.
LRESULT hitCode(config::FrameHit hit, LRESULT systemAnswer) {
    switch (hit) {
    case config::FrameHit::Caption: return HTCAPTION;
    case config::FrameHit::Left: return HTLEFT;
    case config::FrameHit::Right: return HTRIGHT;
    case config::FrameHit::Top: return HTTOP;
    case config::FrameHit::TopLeft: return HTTOPLEFT;
    case config::FrameHit::TopRight: return HTTOPRIGHT;
    case config::FrameHit::Bottom: return HTBOTTOM;
    case config::FrameHit::BottomLeft: return HTBOTTOMLEFT;
    case config::FrameHit::BottomRight: return HTBOTTOMRIGHT;
    case config::FrameHit::Nowhere: return HTNOWHERE;
    case config::FrameHit::Default: break;
    }
    return systemAnswer;
}

} // namespace

InteractivePreviewWindow::InteractivePreviewWindow(HINSTANCE instance, config::InteractivePreview& model)
    : instance_(instance), model_(model) {
    // The model keeps working with these two objects until the destructor attaches null in their
    // place.
    model_.attach(this, &restartTimer_);
}

InteractivePreviewWindow::~InteractivePreviewWindow() {
    model_.attach(nullptr, nullptr); // closes the window when it is open
    destroy();
}

void InteractivePreviewWindow::RestartTimer::start(uint32_t ms) {
    // Starting again with the same id replaces the running timer, so the wait begins anew. It
    // repeats until stop().
    if (w_.window_) SetTimer(w_.window_, kRestartTimer, ms, nullptr);
}

void InteractivePreviewWindow::RestartTimer::stop() {
    if (w_.window_) KillTimer(w_.window_, kRestartTimer);
}

bool InteractivePreviewWindow::create() {
    if (window_) return true;
    WNDCLASSA wc{};
    // The class outlives the window, so a second create() finds it registered and skips this
    // block.
    if (!GetClassInfoA(instance_, kClassName, &wc)) {
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = windowProc;
        wc.hInstance = instance_;
        wc.hIcon = LoadIconA(instance_, MAKEINTRESOURCEA(IDI_SHEET));
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        wc.lpszClassName = kClassName;
        if (!RegisterClassA(&wc)) return false;
    }
    // Decided at creation and kept for the window's life; the style below and the frame messages
    // in handle() must agree on it.
    ownFrame_ = !config::previewUsesSystemFrame(screenBitsPerPixel());
    if (ownFrame_ && texture_.empty()) loadTexture(instance_, "FRAMETEXTURE", texture_, textureWidth_, textureHeight_);
    DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (!ownFrame_) style |= WS_THICKFRAME;
    const config::ScreenRect r = config::kPreviewStartRect;
    // Reset here, since an earlier destroy() left it set and the end of the new window would go
    // unreported.
    destroying_ = false;
    // The last argument reaches windowProc() with WM_NCCREATE, so window_ is already set when this
    // call returns.
    HWND made = CreateWindowExA(0, kClassName, kTitle, style, r.left, r.top, r.width(), r.height(), nullptr, nullptr,
                                instance_, this);
    return made != nullptr;
}

void InteractivePreviewWindow::destroy() {
    if (!window_) return;
    // Set before DestroyWindow(), whose WM_DESTROY arrives during the call: the model is told of
    // an end that came from elsewhere, not of this one.
    destroying_ = true;
    DestroyWindow(window_);
    window_ = nullptr;
}

config::PreviewPlace InteractivePreviewWindow::place() { return placeOf(window_); }

config::WindowPlacement InteractivePreviewWindow::placement() {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    config::WindowPlacement p;
    // Without a window, or if Windows gives no answer, the caller gets a default placement.
    if (!window_ || !GetWindowPlacement(window_, &wp)) return p;
    p.flags = wp.flags;
    p.showCommand = wp.showCmd;
    p.minX = wp.ptMinPosition.x;
    p.minY = wp.ptMinPosition.y;
    p.maxX = wp.ptMaxPosition.x;
    p.maxY = wp.ptMaxPosition.y;
    p.normal = {wp.rcNormalPosition.left, wp.rcNormalPosition.top, wp.rcNormalPosition.right,
                wp.rcNormalPosition.bottom};
    return p;
}

// The reverse of placement(), field by field. Windows also applies the show command, so this can
// show or hide the window.
void InteractivePreviewWindow::applyPlacement(const config::WindowPlacement& p) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    wp.flags = p.flags;
    wp.showCmd = p.showCommand;
    wp.ptMinPosition = {p.minX, p.minY};
    wp.ptMaxPosition = {p.maxX, p.maxY};
    wp.rcNormalPosition = {p.normal.left, p.normal.top, p.normal.right, p.normal.bottom};
    if (window_) SetWindowPlacement(window_, &wp);
}

void InteractivePreviewWindow::show(uint32_t showCommand) {
    if (window_) ShowWindow(window_, static_cast<int>(showCommand));
}

void InteractivePreviewWindow::setTopMost(bool on) {
    if (window_)
        SetWindowPos(window_, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Lists the work areas, without the taskbar, rather than the full monitors. The callback has no
// captures and gets the vector through its LPARAM; a monitor that gives no information is skipped.
std::vector<config::ScreenRect> InteractivePreviewWindow::monitors() {
    std::vector<config::ScreenRect> out;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            MONITORINFO info{};
            info.cbSize = sizeof info;
            if (GetMonitorInfoA(monitor, &info))
                reinterpret_cast<std::vector<config::ScreenRect>*>(data)->push_back(
                    {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

// Looked up anew on each call rather than stored, so a saver that has ended or been replaced
// leaves no stale handle.
HWND InteractivePreviewWindow::saverChild() const {
    return window_ ? FindWindowExA(window_, nullptr, kSaverClassName, nullptr) : nullptr;
}

void InteractivePreviewWindow::closeSaverChild() {
    // Posted: the saver's end waits for its threads, which this window need not.
    if (HWND child = saverChild()) PostMessageA(child, WM_CLOSE, 0, 0);
}

void InteractivePreviewWindow::disableSaverChild() {
    if (HWND child = saverChild()) EnableWindow(child, FALSE);
}

// The disabled child gets no keyboard input from Windows, but messages sent to it directly still
// arrive.
void InteractivePreviewWindow::sendKeyToSaver(bool down, uint32_t key, uint64_t keyData) {
    if (HWND child = saverChild())
        SendMessageA(child, down ? WM_KEYDOWN : WM_KEYUP, key, static_cast<LPARAM>(keyData));
}

void InteractivePreviewWindow::update() {
    if (window_) UpdateWindow(window_);
}

LRESULT CALLBACK InteractivePreviewWindow::windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<InteractivePreviewWindow*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
        self->window_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<InteractivePreviewWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Some messages come before WM_NCCREATE, and after WM_NCDESTROY the pointer is cleared; both
    // go to the default handling.
    if (!self) return DefWindowProcA(hwnd, msg, wp, lp);
    // No C++ exception may pass through the Windows code that called this procedure, so it ends
    // here with a beep.
    try {
        return self->handle(msg, wp, lp);
    } catch (...) {
        MessageBeep(0);
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

LRESULT InteractivePreviewWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
    // A copy, because WM_NCDESTROY clears window_ and the default call at the end still needs the
    // handle.
    HWND hwnd = window_;
    switch (msg) {
    case WM_SIZE:
        model_.sized();
        return 0;
    case WM_TIMER:
        if (wp == kRestartTimer) model_.restartTimerFired();
        return 0;
    case WM_PARENTNOTIFY:
        // A new saver inside: kept from input, so clicks and drags reach this window.
        if (LOWORD(wp) == WM_CREATE) EnableWindow(reinterpret_cast<HWND>(lp), FALSE);
        return 0;
    case WM_NCCALCSIZE:
        if (ownFrame_) {
            DefWindowProcA(hwnd, msg, wp, lp);
            // The rectangle comes in two forms depending on wp. Shrinking it on all sides leaves
            // the client area 2 * kBand narrower and lower than the window.
            RECT& r = wp ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0] : *reinterpret_cast<RECT*>(lp);
            InflateRect(&r, -kBand, -kBand);
            return 0;
        }
        break;
    case WM_NCHITTEST:
        return hitTest(lp);
    case WM_NCPAINT:
        if (ownFrame_) {
            paintFrame();
            return 0;
        }
        break;
    case WM_NCACTIVATE:
        if (ownFrame_) return TRUE; // no caption to redraw
        break;
    // Both messages are needed, since hitTest() can report a point as caption or border, and a
    // right click there is a non-client one.
    case WM_NCRBUTTONDOWN:
    case WM_RBUTTONDOWN:
        showMenu();
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        model_.key(msg == WM_KEYDOWN, static_cast<uint32_t>(wp), static_cast<uint64_t>(lp));
        return 0;
    case WM_CLOSE:
        // The model decides about closing; the default handling would destroy the window at once.
        model_.close();
        return 0;
    case WM_DESTROY:
        if (!destroying_) model_.destroyed();
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        window_ = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT InteractivePreviewWindow::hitTest(LPARAM lp) {
    const LRESULT system = DefWindowProcA(window_, WM_NCHITTEST, 0, lp);
    RECT r{};
    GetWindowRect(window_, &r);
    // Screen position made relative to the window's corner. The macros keep the sign, which
    // monitors left of the main one need: x -1900 with the left edge at -1920 gives 20.
    const int x = GET_X_LPARAM(lp) - r.left, y = GET_Y_LPARAM(lp) - r.top;
    return hitCode(config::previewFrameHit(ownFrame_, system == HTCLIENT, x, y, r.right - r.left, r.bottom - r.top),
                   system);
}

void InteractivePreviewWindow::paintFrame() {
    RECT r{};
    GetWindowRect(window_, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    const BevelPicture bevel = makeTexturedBevel(texture_, textureWidth_, textureHeight_, width, height, kBand);
    if (bevel.bgr.empty()) return;
    HDC dc = GetWindowDC(window_);
    // The bevel picture has the size of the whole window; cutting out the middle leaves the band
    // and spares the saver inside.
    ExcludeClipRect(dc, kBand, kBand, width - kBand, height - kBand);
    drawBgr(dc, 0, 0, width, height, bevel.bgr);
    ReleaseDC(window_, dc);
}

void InteractivePreviewWindow::showMenu() {
    HMENU menu = CreatePopupMenu();
    UINT id = 1;
    for (config::PreviewMenuItem item : config::kPreviewMenu) {
        if (item == config::PreviewMenuItem::Separator) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            UINT flags = MF_STRING;
            if (item == config::PreviewMenuItem::AlwaysOnTop && model_.onTop()) flags |= MF_CHECKED;
            AppendMenuA(menu, flags, id, config::previewMenuText(item));
        }
        // Separators use up an id as well, so id n stands for kPreviewMenu[n - 1]: a choice of 3
        // is entry 2, whatever comes before it.
        ++id;
    }
    POINT at{};
    GetCursorPos(&at);
    // TPM_RETURNCMD answers the id directly instead of sending WM_COMMAND; 0 means nothing was
    // chosen and fails the range test below.
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_LEFTBUTTON | TPM_RETURNCMD, at.x, at.y, 0, window_, nullptr));
    DestroyMenu(menu);
    if (chosen >= 1 && chosen <= config::kPreviewMenu.size()) model_.menu(config::kPreviewMenu[chosen - 1]);
}

} // namespace lumio::scr
