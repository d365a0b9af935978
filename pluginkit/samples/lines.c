/* Lines: the smallest useful plug-in. A line between two end points that
 * bounce off the frame's edges, one step per draw, in a palette index that
 * walks through the 236 animated entries; the picture builds up and the
 * palette moves under it. No controls of its own: the host adds "Strength".
 *
 * Build: see the "Plug-ins" section of the README. */
#include <stdlib.h>

#include "lumio_plugin.h"

static LumioHost host;

/* One module's state. A library may serve several modules at once, so the
 * state of each is found by its context. */
typedef struct Lines {
    LumioContext context;
    struct Lines* next;
    int x[2], y[2], dx[2], dy[2];
    int index;
    uint32_t seed;
} Lines;
static Lines* all;

static Lines* find(LumioContext context) {
    for (Lines* s = all; s; s = s->next)
        if (s->context == context) return s;
    return NULL;
}

static int next(Lines* s, int n) {
    s->seed = s->seed * 1103515245u + 12345u;
    return n > 0 ? (int)((s->seed >> 16) % (uint32_t)n) : 0;
}

LUMIO_EXPORT int32_t LUMIO_CALL RegisterCallbacks(LUMIO_CALLBACK_PARAMETERS) {
    LumioHost received = {LUMIO_CALLBACK_NAMES};
    host = received;
    return 1;
}

LUMIO_EXPORT int32_t LUMIO_CALL DoPreInitializeControls(LumioContext context) {
    (void)context; /* nothing but the host's "Strength" */
    return 1;
}

LUMIO_EXPORT int32_t LUMIO_CALL DoPreInitialize(LumioContext context) {
    Lines* s = find(context);
    if (!s) {
        s = (Lines*)calloc(1, sizeof *s);
        if (!s) return 0;
        s->context = context;
        s->next = all;
        all = s;
    }
    return 1;
}

LUMIO_EXPORT int32_t LUMIO_CALL DoInitialize(LumioContext context) {
    Lines* s = find(context);
    int w = host.frameWidth(context), h = host.frameHeight(context), k;
    if (!s) return 0;
    s->seed = 20001101u;
    for (k = 0; k < 2; ++k) {
        s->x[k] = next(s, w);
        s->y[k] = next(s, h);
        s->dx[k] = 2 + next(s, 5);
        s->dy[k] = 2 + next(s, 5);
    }
    s->index = 0;
    return 1;
}

static void bounce(int* p, int* d, int limit) {
    *p += *d;
    if (*p < 0) {
        *p = 0;
        *d = -*d;
    } else if (*p >= limit) {
        *p = limit > 0 ? limit - 1 : 0;
        *d = -*d;
    }
}

LUMIO_EXPORT int32_t LUMIO_CALL DoDrawFrame(LumioContext context) {
    Lines* s = find(context);
    HDC dc = host.frameDC(context);
    int w = host.frameWidth(context), h = host.frameHeight(context), k;
    HPEN pen;
    HGDIOBJ old;
    if (!s || !dc) return LUMIO_DRAW_SKIPPED;
    pen = CreatePen(PS_SOLID, 1, host.paletteColour(s->index));
    old = SelectObject(dc, pen);
    MoveToEx(dc, s->x[0], s->y[0], NULL);
    LineTo(dc, s->x[1], s->y[1]);
    SelectObject(dc, old);
    DeleteObject(pen);
    for (k = 0; k < 2; ++k) {
        bounce(&s->x[k], &s->dx[k], w);
        bounce(&s->y[k], &s->dy[k], h);
    }
    s->index = (s->index + 1) % 236;
    return 0;
}

LUMIO_EXPORT int32_t LUMIO_CALL DoClose(LumioContext context) {
    Lines** link = &all;
    while (*link && (*link)->context != context) link = &(*link)->next;
    if (*link) {
        Lines* gone = *link;
        *link = gone->next;
        free(gone);
    }
    return 1;
}
