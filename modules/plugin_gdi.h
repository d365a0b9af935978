#pragma once
// The drawing calls of plug-ins on systems without GDI. The plug-in kit's
// library (pluginkit/lumio_gdi.c), linked into each plug-in, forwards them
// here: GDI's pens, brushes, device contexts and calls over our Painter. Its
// objects are values in one handle table of the process, so a handle means
// the same in every plug-in, and a handle that is no live object of the
// right kind (deleted, made up, of another kind) is refused as GDI refuses
// it, never followed.
#include <cstdint>

#include "gfx/painter.h"
#include "gfx/surface.h"

struct LumioGdiHost;

namespace lumio {

// The table the kit's library calls through; the host hands it to each
// plug-in it loads (the plug-in's export LumioGdiAttach).
const LumioGdiHost& pluginGdiHost();

// One device context as plug-ins see it: a Painter of its own over a frame,
// so its pen, brush, mixing mode, fill mode and position are its own (the
// built-in modules' drawing state is not touched), starting as GDI's DCs
// start: black pen, white brush, R2_COPYPEN, ALTERNATE, at (0, 0).
class PluginDeviceContext {
public:
    explicit PluginDeviceContext(gfx::Surface& frame);
    ~PluginDeviceContext(); // its handle is refused from then on
    PluginDeviceContext(const PluginDeviceContext&) = delete;
    PluginDeviceContext& operator=(const PluginDeviceContext&) = delete;

    // The HDC plug-ins are given.
    void* handle() const { return reinterpret_cast<void*>(handle_); }
    gfx::Painter& painter() { return painter_; }

    // Internal: the handles of the objects selected now (what SelectObject answers).
    uintptr_t selectedPen = 0, selectedBrush = 0;

private:
    gfx::Painter painter_;
    uintptr_t handle_ = 0;
};

// How a COLORREF of a plug-in draws in the frame: PALETTEINDEX(i) as logical
// entry i, DIBINDEX(v) as value v, PALETTERGB as the nearest logical entry,
// any other colour as the nearest value of the frame's colour table (black,
// white and the static colours exactly), as GDI draws them into the DIB
// section of the Windows frame.
gfx::Colour pluginColour(uint32_t colourRef);
// The COLORREF of a frame value, as GetPixel answers it.
uint32_t pluginColourRefOf(uint8_t value);

} // namespace lumio
