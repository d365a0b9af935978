/* Probe: a plug-in that calls every host callback and keeps what they
 * answered, for the tests of the plug-in host (ProbeResults). Built once
 * whole and once without each entry point (WITHOUT_<entry>). */
#include <string.h>

#include "lumio_plugin.h"
#include "probe.h"

/* Filled by RegisterCallbacks, which must run first: the entry points below reach the host through
   this table. */
static LumioHost host;
static ProbeResults results;

/* Appends one letter per entry point called, so the text shows their order. The array starts
   zeroed and its last byte is never written, which keeps it terminated: with 8 bytes the seventh
   letter goes to index 6 and further ones are dropped. */
static void note(char step) {
    size_t n = strlen(results.calls);
    if (n + 1 < sizeof results.calls) results.calls[n] = step;
}

/* Hands out the live struct, not a copy, so a caller can read it between calls and also set
   skipDraws, which the plug-in only counts down. */
LUMIO_EXPORT ProbeResults* LUMIO_CALL ProbeResultsOf(void) { return &results; }

#ifndef WITHOUT_RegisterCallbacks
LUMIO_EXPORT int32_t LUMIO_CALL RegisterCallbacks(LUMIO_CALLBACK_PARAMETERS) {
    LumioHost received = {LUMIO_CALLBACK_NAMES};
    host = received;
    note('R');
    /* An index wider than 16 bits, to record what the host makes of it. */
    results.paletteColour = host.paletteColour(0x12345);
    return 1;
}
#endif

#ifndef WITHOUT_DoPreInitializeControls
LUMIO_EXPORT int32_t LUMIO_CALL DoPreInitializeControls(LumioContext c) {
    note('C');
    /* Slots 0 to 2 are read again by later calls. Slot 9 leaves a gap, and 31, 32 and -1 try the
       edges of the range. */
    results.defineAnswers[0] = host.pluginDefineControl(c, 0, "Swing", 0, 100, 10, 90, 50, LUMIO_SOURCE_OSCILLATE, 10, 1);
    results.defineAnswers[1] = host.pluginDefineControl(c, 1, "Dice", 0, 1000, 200, 300, 7, LUMIO_SOURCE_RANDOM, 5, 0);
    results.defineAnswers[2] = host.pluginDefineControl(c, 2, "Fixed", -5, 5, -5, 5, -3, LUMIO_SOURCE_SET, 5, 1);
    results.defineAnswers[3] = host.pluginDefineControl(c, 9, "Mine", 0, 5, 0, 5, 2, LUMIO_SOURCE_SET, 5, 1);
    results.defineAnswers[4] = host.pluginDefineControl(c, 32, "Past", 0, 5, 0, 5, 2, LUMIO_SOURCE_SET, 5, 1);
    results.defineAnswers[5] = host.pluginDefineControl(c, -1, "Before", 0, 5, 0, 5, 2, LUMIO_SOURCE_SET, 5, 1);
    results.defineAnswers[6] = host.pluginDefineControl(c, 31, "A name longer than thirty-one characters", 0, 5, 0, 5,
                                                        2, LUMIO_SOURCE_SET, 5, 1);
    /* Another context than the one being called is refused. */
    results.defineAnswers[7] =
        host.pluginDefineControl((LumioContext)&results, 3, "Elsewhere", 0, 5, 0, 5, 2, LUMIO_SOURCE_SET, 5, 1);
    return 1;
}
#endif

#ifndef WITHOUT_DoPreInitialize
LUMIO_EXPORT int32_t LUMIO_CALL DoPreInitialize(LumioContext c) {
    (void)c;
    note('A');
    return 1;
}
#endif

#ifndef WITHOUT_DoInitialize
LUMIO_EXPORT int32_t LUMIO_CALL DoInitialize(LumioContext c) {
    note('S');
    /* The refresh comes before the two reads, which record the values it leaves. */
    results.refreshAnswer = host.refreshControls(c);
    results.diceAfterRefresh = host.controlValue(c, 1);
    results.swingAfterRefresh = host.controlValue(c, 0);
    return 1;
}
#endif

#ifndef WITHOUT_DoDrawFrame
LUMIO_EXPORT int32_t LUMIO_CALL DoDrawFrame(LumioContext c) {
    HDC dc = host.frameDC(c);
    note('D');
    results.running = host.hostRunning();
    results.width = host.frameWidth(c);
    results.height = host.frameHeight(c);
    results.hasDC = dc != NULL;
    results.swingLive = host.controlIsLive(c, 0);
    results.diceLive = host.controlIsLive(c, 1);
    /* Evaluated twice in one draw, to show whether the second call moves the value on. */
    results.swing[0] = host.controlEvaluateInt(c, 0);
    results.swing[1] = host.controlEvaluateInt(c, 0);
    results.swingFloat = host.controlEvaluate(c, 0);
    results.fixedValue = host.controlValue(c, 2);
    /* Answers for three slots outside the range share one sum, which stays 0 if each of them is 0. */
    results.outsideSlot = host.controlValue(c, 40) + host.controlEvaluateInt(c, -2) + host.controlIsLive(c, 32);
    results.otherContext = host.controlValue((LumioContext)&results, 2) + host.frameWidth((LumioContext)&results);
    /* One pixel in logical entry 7 at (1, 1), and a stroke across the top row. */
    SetPixel(dc, 1, 1, PALETTEINDEX(7));
    {
        HPEN pen = CreatePen(PS_SOLID, 1, PALETTEINDEX(200));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, 0, 0, NULL);
        /* LineTo leaves out its end point, so the stroke covers x = 0 to 3. */
        LineTo(dc, 4, 0);
        /* The old pen goes back first, because a pen must not be deleted while selected into a DC. */
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    /* With skipDraws at 2, two draws report a skip and the third returns 0. The first test keeps
       the count from going below zero, and the pixels are drawn either way. */
    return results.skipDraws > 0 && results.skipDraws-- ? LUMIO_DRAW_SKIPPED : 0;
}
#endif

#ifndef WITHOUT_DoClose
LUMIO_EXPORT int32_t LUMIO_CALL DoClose(LumioContext c) {
    (void)c;
    /* The results are static, so they can still be read after closing, as long as the library
       stays loaded. */
    note('F');
    return 1;
}
#endif

#ifndef WITHOUT_DoAbout
LUMIO_EXPORT int32_t LUMIO_CALL DoAbout(LumioContext c) {
    (void)c;
    note('B');
    return 1;
}
#endif
