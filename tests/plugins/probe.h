/* What the Probe plug-in saw, read by the tests through its export
 * ProbeResultsOf (the same layout on both sides). */
#ifndef LUMIO_TEST_PROBE_H
#define LUMIO_TEST_PROBE_H
#include <stdint.h>

typedef struct ProbeResults {
    char calls[64];            /* one letter per entry point called: R C A S D F B */
    int32_t defineAnswers[8];  /* slots 0, 1, 2, 9, 32, -1, 31 (long name), another context */
    uint32_t paletteColour;    /* paletteColour(0x12345) */
    int32_t refreshAnswer, diceAfterRefresh, swingAfterRefresh;
    int32_t running, width, height, hasDC;
    int32_t swingLive, diceLive;
    int32_t swing[2];          /* controlEvaluateInt twice in one draw */
    float swingFloat;
    int32_t fixedValue;
    int32_t outsideSlot;       /* callbacks with slots outside 0..31, added up */
    int32_t otherContext;      /* callbacks with a context not being called, added up */
    int32_t skipDraws;         /* set by a test: that many draws answer 42 */
} ProbeResults;

#endif
