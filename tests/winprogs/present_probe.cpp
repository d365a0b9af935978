// Shows a known 8-bit frame through the saver's presenter, for screenshots:
// a 256 x 64 top-left popup; rows 0..31 hold value x, rows 32..63 value 255 - x.
// It is shown twice, first with grey colours, then (as a palette step would)
// with the colour of value v = (v, 255 - v, 7v mod 256). Prints "ready" once
// shown and stays MS milliseconds.   present_probe MS
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "platform/win32/ui/gdi_presenter.h"

int main(int argc, char** argv) {
    const DWORD ms = argc > 1 ? static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10)) : 5000;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.style = CS_OWNDC;
    wc.lpszClassName = "LumioPresentProbe";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "Present Probe", WS_POPUP | WS_VISIBLE, 0, 0, 256, 64,
                             nullptr, nullptr, wc.hInstance, nullptr);
    if (!w) return 1;
    lumio::gfx::Surface frame(256, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) frame.set(x, y, static_cast<uint8_t>(y < 32 ? x : 255 - x));
    lumio::gfx::ColourTable grey{}, colours{};
    for (int v = 0; v < 256; ++v) grey[v] = lumio::gfx::xrgb(static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v));
    for (int v = 0; v < 256; ++v)
        colours[v] = lumio::gfx::xrgb(static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v), static_cast<uint8_t>(7 * v));
    lumio::win32::GdiPresenter presenter(w);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    if (!presenter.present(frame, grey, {}) || !presenter.present(frame, colours, {false, true})) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    for (DWORD end = GetTickCount() + ms; GetTickCount() < end; Sleep(10))
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    return 0;
}
