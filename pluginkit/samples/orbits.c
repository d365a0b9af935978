/* Orbits: a plug-in with controls of its own. Bodies circle the frame's
 * centre on a ring whose radius and speed the user's controls drive (an
 * oscillator each by default); each body is a filled ellipse, and a polygon
 * joins them. What the controls do is the host's: sources, ranges, sense
 * and the sound are evaluated through the callbacks, so they follow every
 * source a built-in module's controls follow.
 *
 * Controls (slot, name, limits, default):
 *   0 "Bodies"       1..64    7       Set only
 *   1 "Speed"        1..100   20      Oscillate over 5..60
 *   2 "Radius"       5..100   60      Osc - Slow over 20..95 (percent of the half frame)
 *   3 "Size"         1..40    6       Random over 2..20 (pixels, drawn anew at each start)
 *   4 "Colour Step"  0..20    3       Set
 *   5 "Outline"      0..1     1       Set: 1 joins the bodies with a polygon
 */
#include <math.h>
#include <stdlib.h>

#include "lumio_plugin.h"

enum { kBodies = 0, kSpeed = 1, kRadius = 2, kSize = 3, kColourStep = 4, kOutline = 5 };
enum { kMaxBodies = 64 };

static LumioHost host;

typedef struct Orbits {
    LumioContext context;
    struct Orbits* next;
    double angle;
    int index;
    int bodies, size, step, outline;
    int speedLive, radiusLive;
    int speed, radius;
} Orbits;
static Orbits* all;

static Orbits* find(LumioContext context) {
    for (Orbits* s = all; s; s = s->next)
        if (s->context == context) return s;
    return NULL;
}

LUMIO_EXPORT int32_t LUMIO_CALL RegisterCallbacks(LUMIO_CALLBACK_PARAMETERS) {
    LumioHost received = {LUMIO_CALLBACK_NAMES};
    host = received;
    return 1;
}

LUMIO_EXPORT int32_t LUMIO_CALL DoPreInitializeControls(LumioContext c) {
    /* slot, name, absolute min, max, range low, high, value, source, sense, modulatable */
    host.pluginDefineControl(c, kBodies, "Bodies", 1, kMaxBodies, 1, kMaxBodies, 7, LUMIO_SOURCE_SET, 5, 0);
    host.pluginDefineControl(c, kSpeed, "Speed", 1, 100, 5, 60, 20, LUMIO_SOURCE_OSCILLATE, 3, 1);
    host.pluginDefineControl(c, kRadius, "Radius", 5, 100, 20, 95, 60, LUMIO_SOURCE_OSC_SLOW, 5, 1);
    host.pluginDefineControl(c, kSize, "Size", 1, 40, 2, 20, 6, LUMIO_SOURCE_RANDOM, 5, 1);
    host.pluginDefineControl(c, kColourStep, "Colour Step", 0, 20, 0, 20, 3, LUMIO_SOURCE_SET, 5, 1);
    host.pluginDefineControl(c, kOutline, "Outline", 0, 1, 0, 1, 1, LUMIO_SOURCE_SET, 5, 0);
    return 1;
}

LUMIO_EXPORT int32_t LUMIO_CALL DoPreInitialize(LumioContext context) {
    Orbits* s = find(context);
    if (!s) {
        s = (Orbits*)calloc(1, sizeof *s);
        if (!s) return 0;
        s->context = context;
        s->next = all;
        all = s;
    }
    return 1;
}

static int clampInt(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

LUMIO_EXPORT int32_t LUMIO_CALL DoInitialize(LumioContext c) {
    Orbits* s = find(c);
    if (!s) return 0;
    /* "Random" controls drawn anew, every moving control evaluated once. */
    host.refreshControls(c);
    s->bodies = clampInt(host.controlValue(c, kBodies), 1, kMaxBodies);
    s->size = clampInt(host.controlValue(c, kSize), 1, 40);
    s->step = host.controlValue(c, kColourStep);
    s->outline = host.controlValue(c, kOutline);
    s->speed = host.controlValue(c, kSpeed);
    s->radius = host.controlValue(c, kRadius);
    /* Which controls move while the module runs: those are evaluated each draw. */
    s->speedLive = host.controlIsLive(c, kSpeed);
    s->radiusLive = host.controlIsLive(c, kRadius);
    s->angle = 0.0;
    s->index = 0;
    return 1;
}

LUMIO_EXPORT int32_t LUMIO_CALL DoDrawFrame(LumioContext c) {
    Orbits* s = find(c);
    HDC dc = host.frameDC(c);
    int w = host.frameWidth(c), h = host.frameHeight(c), k;
    POINT ring[kMaxBodies];
    double rx, ry;
    HGDIOBJ oldPen, oldBrush;
    if (!s || !dc || w <= 0 || h <= 0) return LUMIO_DRAW_SKIPPED;
    if (s->speedLive) s->speed = host.controlEvaluateInt(c, kSpeed);
    if (s->radiusLive) s->radius = host.controlEvaluateInt(c, kRadius);
    rx = w / 2.0 * clampInt(s->radius, 5, 100) / 100.0;
    ry = h / 2.0 * clampInt(s->radius, 5, 100) / 100.0;
    s->angle += clampInt(s->speed, 1, 100) * 0.002;

    oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    for (k = 0; k < s->bodies && host.hostRunning(); ++k) {
        double a = s->angle + k * 6.283185307179586 / s->bodies;
        int x = w / 2 + (int)(rx * cos(a)), y = h / 2 + (int)(ry * sin(a));
        HBRUSH brush = CreateSolidBrush(host.paletteColour((s->index + k * s->step) % 236));
        oldBrush = SelectObject(dc, brush);
        Ellipse(dc, x - s->size, y - s->size, x + s->size + 1, y + s->size + 1);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
        ring[k].x = x;
        ring[k].y = y;
    }
    if (s->outline && k > 2) {
        HPEN pen = CreatePen(PS_SOLID, 1, host.paletteColour(235 - s->index));
        SelectObject(dc, pen);
        oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Polygon(dc, ring, k);
        SelectObject(dc, oldBrush);
        SelectObject(dc, GetStockObject(NULL_PEN));
        DeleteObject(pen);
    }
    SelectObject(dc, oldPen);
    s->index = (s->index + 1) % 236;
    return 0;
}

LUMIO_EXPORT int32_t LUMIO_CALL DoClose(LumioContext context) {
    Orbits** link = &all;
    while (*link && (*link)->context != context) link = &(*link)->next;
    if (*link) {
        Orbits* gone = *link;
        *link = gone->next;
        free(gone);
    }
    return 1;
}

LUMIO_EXPORT int32_t LUMIO_CALL DoAbout(LumioContext context) {
    (void)context; /* kept for the configuration program; the host never calls it */
    return 1;
}
