/* Lumio plug-in kit: the drawing calls on systems without Windows' GDI.
 *
 * The same names, arguments, results and constants as the GDI calls they
 * stand for, so one plug-in source builds on both systems: on Windows
 * include <windows.h> and link gdi32; elsewhere lumio_plugin.h includes
 * this file and the plug-in links the kit's library, lumio_gdi.
 *
 * They draw on the frame device context the host's frameDC callback gives
 * (blits take that DC as their source too). Pens are solid (dash styles
 * draw solid) or null; brushes are solid or null. Colours: PALETTEINDEX(i)
 * draws logical palette entry i, the animated colours; RGB black, white and
 * the static colours of a 256-colour display draw themselves; any other RGB
 * colour draws the nearest colour of the frame's colour table, as GDI does
 * on Windows. GetPixel answers a pixel's colour in that table.
 */
#ifndef LUMIO_GDI_H
#define LUMIO_GDI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Windows' basic types, with their sizes there. */
typedef int32_t BOOL;
typedef int32_t LONG;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef uint32_t COLORREF;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/* Handles: opaque, as on Windows. */
typedef struct LumioGdiDeviceContext* HDC;
typedef void* HGDIOBJ;
typedef struct LumioGdiPen* HPEN;
typedef struct LumioGdiBrush* HBRUSH;

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *LPPOINT;

/* Colours: 0x00bbggrr for RGB; the high byte 0x01 marks a palette index. */
#define RGB(r, g, b) ((COLORREF)((uint32_t)(uint8_t)(r) | ((uint32_t)(uint8_t)(g) << 8) | ((uint32_t)(uint8_t)(b) << 16)))
#define PALETTEINDEX(i) ((COLORREF)(0x01000000u | (uint32_t)(uint16_t)(i)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)((c) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
#define CLR_INVALID 0xFFFFFFFFu

/* Pen styles */
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6

/* Stock objects */
#define WHITE_BRUSH 0
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8

/* Mixing modes and fill modes */
#define R2_NOT 6
#define R2_COPYPEN 13
#define ALTERNATE 1
#define WINDING 2

/* Raster operations of the blits */
#define SRCCOPY 0x00CC0020u
#define NOTSRCCOPY 0x00330008u
#define DSTINVERT 0x00550009u
#define PATCOPY 0x00F00021u
#define BLACKNESS 0x00000042u
#define WHITENESS 0x00FF0062u

/* Objects */
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
HGDIOBJ GetStockObject(int object);
/* Answers the object of the same kind selected before; NULL for a handle
   that is no live pen or brush. */
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);

/* State */
int SetROP2(HDC dc, int mode);        /* R2_COPYPEN, R2_NOT; answers the previous mode, 0 on failure */
int SetPolyFillMode(HDC dc, int mode); /* ALTERNATE, WINDING */

/* Lines (a one-pixel pen leaves out each line's end point) */
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL PolyBezier(HDC dc, const POINT* points, DWORD count);

/* Filled figures: the brush fills, the pen outlines */
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);

/* Pixels */
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);

/* Blits */
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop);
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSource, int ySource, int widthSource,
                int heightSource, DWORD rop);

#ifdef __cplusplus
}
#endif

#endif /* LUMIO_GDI_H */
