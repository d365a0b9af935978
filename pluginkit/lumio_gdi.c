/* Lumio plug-in kit: the drawing library of systems without GDI. Each call
 * goes to the host that loaded the plug-in (see lumio_gdi_host.h); before
 * the host has attached, every call fails as GDI fails on a bad handle. */
#include <stddef.h>

#include "lumio_gdi_host.h"

/* Null until LumioGdiAttach. The pointer is kept, not a copy, so the host's table must outlive the
   drawing calls. */
static const LumioGdiHost* host;

/* The host's entry for a call, when the host has one. */
#define HOST_HAS(entry) \
    (host && offsetof(LumioGdiHost, entry) + sizeof(host->entry) <= host->size && host->entry)
/* Expands to the whole return statement of its function. The size is tested before the entry is
   read, so a shorter table is not read past its end: with size 80, an entry of 8 bytes at offset
   80 needs 88 and gives the failed value. */
#define FORWARD(entry, failed, ...) return HOST_HAS(entry) ? host->entry(__VA_ARGS__) : (failed)

/* Exported even when the library hides its symbols by default. A null table detaches, and calls
   fail again. */
__attribute__((visibility("default"))) void LumioGdiAttach(const LumioGdiHost* table) { host = table; }

/* Arguments pass on unchecked here and below; judging styles, handles and counts is left to the
   host's entry. */
HPEN CreatePen(int style, int width, COLORREF colour) { FORWARD(createPen, NULL, style, width, colour); }
HBRUSH CreateSolidBrush(COLORREF colour) { FORWARD(createSolidBrush, NULL, colour); }
HGDIOBJ GetStockObject(int object) { FORWARD(getStockObject, NULL, object); }
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) { FORWARD(selectObject, NULL, dc, object); }
BOOL DeleteObject(HGDIOBJ object) { FORWARD(deleteObject, FALSE, object); }
/* 0 can stand for failure because the mixing and fill modes start at 1. */
int SetROP2(HDC dc, int mode) { FORWARD(setROP2, 0, dc, mode); }
int SetPolyFillMode(HDC dc, int mode) { FORWARD(setPolyFillMode, 0, dc, mode); }
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) { FORWARD(moveToEx, FALSE, dc, x, y, previous); }
BOOL LineTo(HDC dc, int x, int y) { FORWARD(lineTo, FALSE, dc, x, y); }
BOOL Polyline(HDC dc, const POINT* points, int count) { FORWARD(polyline, FALSE, dc, points, count); }
BOOL PolyBezier(HDC dc, const POINT* points, DWORD count) { FORWARD(polyBezier, FALSE, dc, points, count); }
BOOL Polygon(HDC dc, const POINT* points, int count) { FORWARD(polygon, FALSE, dc, points, count); }
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    FORWARD(rectangle, FALSE, dc, left, top, right, bottom);
}
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) { FORWARD(ellipse, FALSE, dc, left, top, right, bottom); }
/* Failure needs CLR_INVALID, since 0 is a real colour, black. */
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) { FORWARD(setPixel, CLR_INVALID, dc, x, y, colour); }
COLORREF GetPixel(HDC dc, int x, int y) { FORWARD(getPixel, CLR_INVALID, dc, x, y); }
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    FORWARD(patBlt, FALSE, dc, x, y, width, height, rop);
}
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop) {
    FORWARD(bitBlt, FALSE, dc, x, y, width, height, source, xSource, ySource, rop);
}
/* Unlike in BitBlt, the source rectangle has a size of its own, passed between its origin and rop. */
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSource, int ySource, int widthSource,
                int heightSource, DWORD rop) {
    FORWARD(stretchBlt, FALSE, dc, x, y, width, height, source, xSource, ySource, widthSource, heightSource, rop);
}
