/* Lumio plug-in kit: between the kit's drawing library and the host.
 *
 * Plug-in authors do not need this file. The library (lumio_gdi.c) is linked
 * into each plug-in; the host, right after loading a plug-in, calls its
 * exported LumioGdiAttach with the table below, and each drawing call of the
 * plug-in goes through it. Objects and device contexts live in the host, so
 * a handle means the same in every plug-in of the process, and a handle that
 * is no live object is refused there. A newer host may add entries at the
 * end: `size` says how many a table has.
 */
#ifndef LUMIO_GDI_HOST_H
#define LUMIO_GDI_HOST_H

#include "lumio_gdi.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct LumioGdiHost {
    uint32_t size; /* sizeof the table as the host has it */
    HPEN (*createPen)(int style, int width, COLORREF colour);
    HBRUSH (*createSolidBrush)(COLORREF colour);
    HGDIOBJ (*getStockObject)(int object);
    HGDIOBJ (*selectObject)(HDC dc, HGDIOBJ object);
    BOOL (*deleteObject)(HGDIOBJ object);
    int (*setROP2)(HDC dc, int mode);
    int (*setPolyFillMode)(HDC dc, int mode);
    BOOL (*moveToEx)(HDC dc, int x, int y, POINT* previous);
    BOOL (*lineTo)(HDC dc, int x, int y);
    BOOL (*polyline)(HDC dc, const POINT* points, int count);
    BOOL (*polyBezier)(HDC dc, const POINT* points, DWORD count);
    BOOL (*polygon)(HDC dc, const POINT* points, int count);
    BOOL (*rectangle)(HDC dc, int left, int top, int right, int bottom);
    BOOL (*ellipse)(HDC dc, int left, int top, int right, int bottom);
    COLORREF (*setPixel)(HDC dc, int x, int y, COLORREF colour);
    COLORREF (*getPixel)(HDC dc, int x, int y);
    BOOL (*patBlt)(HDC dc, int x, int y, int width, int height, DWORD rop);
    BOOL (*bitBlt)(HDC dc, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop);
    BOOL (*stretchBlt)(HDC dc, int x, int y, int width, int height, HDC source, int xSource, int ySource,
                       int widthSource, int heightSource, DWORD rop);
} LumioGdiHost;

/* The export every plug-in linked with the library has. */
#define LUMIO_GDI_ATTACH_NAME "LumioGdiAttach"
typedef void (*LumioGdiAttachFunction)(const LumioGdiHost* host);

#ifdef __cplusplus
}
#endif

#endif /* LUMIO_GDI_HOST_H */
