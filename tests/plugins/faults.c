/* A plug-in that crashes (a write through a bad address) in the entry
 * point FAULT_IN names; in DoDrawFrame on its third call, after two that
 * drew a pixel each. */
#include <stdint.h>

#include "lumio_plugin.h"

static LumioHost host;
static int draws;

#define FAULT_IN_RegisterCallbacks 1
#define FAULT_IN_DoPreInitializeControls 2
#define FAULT_IN_DoInitialize 3
#define FAULT_IN_DoDrawFrame 4
#define FAULT_IN_DoClose 5

static void crash(int where) {
    if (where == FAULT_IN) {
        volatile uintptr_t address = 16;
        *(volatile int*)address = 1;
    }
}

LUMIO_EXPORT int32_t LUMIO_CALL RegisterCallbacks(LUMIO_CALLBACK_PARAMETERS) {
    LumioHost received = {LUMIO_CALLBACK_NAMES};
    host = received;
    crash(FAULT_IN_RegisterCallbacks);
    return 1;
}

LUMIO_EXPORT int32_t LUMIO_CALL DoPreInitializeControls(LumioContext c) {
    crash(FAULT_IN_DoPreInitializeControls);
    host.pluginDefineControl(c, 0, "Anything", 0, 10, 0, 10, 5, LUMIO_SOURCE_SET, 5, 1);
    return 1;
}

LUMIO_EXPORT int32_t LUMIO_CALL DoPreInitialize(LumioContext c) {
    (void)c;
    draws = 0;
    return 1;
}

LUMIO_EXPORT int32_t LUMIO_CALL DoInitialize(LumioContext c) {
    (void)c;
    crash(FAULT_IN_DoInitialize);
    return 1;
}

LUMIO_EXPORT int32_t LUMIO_CALL DoDrawFrame(LumioContext c) {
    if (++draws == 3) crash(FAULT_IN_DoDrawFrame);
    SetPixel(host.frameDC(c), draws, 0, PALETTEINDEX(draws));
    return 0;
}

LUMIO_EXPORT int32_t LUMIO_CALL DoClose(LumioContext c) {
    (void)c;
    crash(FAULT_IN_DoClose);
    return 1;
}
