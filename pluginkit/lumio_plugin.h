/* Lumio plug-in kit: what a plug-in module exports and what the host gives it.
 *
 * A plug-in is a library in the plug-in folder (a DLL on Windows, a shared
 * object elsewhere) that exports the entry points below by these names.
 * The host calls them, always on its display thread, in this order:
 *
 *   RegisterCallbacks           once per load, with the 11 host callbacks
 *   DoPreInitializeControls     define the controls (callback pluginDefineControl)
 *   DoPreInitialize             create your state for a run
 *   DoInitialize                take the control values for the run (refreshControls)
 *   DoDrawFrame                 once per draw: draw one step on frameDC
 *   DoClose                     release your state
 *
 * DoPreInitialize, DoInitialize, DoDrawFrame and DoClose follow for every
 * run (and the host's restart); DoPreInitializeControls again when the user
 * resets the controls. DoAbout is optional and never called by the host.
 * Every entry point gets the module context, an opaque pointer the plug-in
 * only hands back to the callbacks while it is being called; one library
 * may serve several modules of a display at once, each with its own context.
 * Answers are ignored, except DoDrawFrame's: LUMIO_DRAW_SKIPPED (42) when it
 * drew nothing this time.
 *
 * Controls are the user's settings of the module, 32 slots: slot 9 is the
 * host's "Strength" (how many DoDrawFrame calls per frame) and cannot be
 * defined by a plug-in. A control with a moving source (an oscillator,
 * noise, the sound) changes only when evaluated: ask controlIsLive once and,
 * when it is live, controlEvaluateInt each frame; otherwise controlValue.
 *
 * Drawing: in palette indices, PALETTEINDEX(i) for logical entry i (0..235);
 * the palette animates those colours under the picture. On Windows include
 * <windows.h> (this header does) and link gdi32; elsewhere this header
 * declares the same calls (lumio_gdi.h) and the plug-in links lumio_gdi.
 */
#ifndef LUMIO_PLUGIN_H
#define LUMIO_PLUGIN_H

#ifdef _WIN32
#include <windows.h>
#define LUMIO_EXPORT __declspec(dllexport)
#define LUMIO_CALL __cdecl
#else
#include "lumio_gdi.h"
#define LUMIO_EXPORT __attribute__((visibility("default")))
#define LUMIO_CALL
#endif

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The module context: opaque. */
typedef struct LumioModule* LumioContext;

/* The host callbacks, in the order RegisterCallbacks receives them. */
/*  1 */ typedef int32_t(LUMIO_CALL* LumioHostRunning)(void); /* 0: the display is stopping; end long loops */
/*  2 */ typedef int32_t(LUMIO_CALL* LumioDefineControl)(LumioContext context, int32_t slot, const char* name,
                                                         int32_t absMin, int32_t absMax, int32_t rangeLo,
                                                         int32_t rangeHi, int32_t value, int32_t source, int32_t sense,
                                                         int32_t modulatable); /* 1; 0 for slot 9 or 32+ */
/*  3 */ typedef int32_t(LUMIO_CALL* LumioControlIsLive)(LumioContext context, int32_t slot);
/*  4 */ typedef int32_t(LUMIO_CALL* LumioControlEvaluateInt)(LumioContext context, int32_t slot); /* advances it */
/*  5 */ typedef float(LUMIO_CALL* LumioControlEvaluate)(LumioContext context, int32_t slot);     /* advances it */
/*  6 */ typedef int32_t(LUMIO_CALL* LumioRefreshControls)(LumioContext context); /* "Random" drawn, all moved once */
/*  7 */ typedef int32_t(LUMIO_CALL* LumioControlValue)(LumioContext context, int32_t slot);
/*  8 */ typedef HDC(LUMIO_CALL* LumioFrameDC)(LumioContext context);
/*  9 */ typedef int32_t(LUMIO_CALL* LumioFrameWidth)(LumioContext context);
/* 10 */ typedef int32_t(LUMIO_CALL* LumioFrameHeight)(LumioContext context);
/* 11 */ typedef COLORREF(LUMIO_CALL* LumioPaletteColour)(int32_t index); /* PALETTEINDEX(index & 0xFFFF) */

/* The callbacks kept together, for a plug-in's RegisterCallbacks to fill. */
typedef struct LumioHost {
    LumioHostRunning hostRunning;
    LumioDefineControl pluginDefineControl;
    LumioControlIsLive controlIsLive;
    LumioControlEvaluateInt controlEvaluateInt;
    LumioControlEvaluate controlEvaluate;
    LumioRefreshControls refreshControls;
    LumioControlValue controlValue;
    LumioFrameDC frameDC;
    LumioFrameWidth frameWidth;
    LumioFrameHeight frameHeight;
    LumioPaletteColour paletteColour;
} LumioHost;

/* RegisterCallbacks' parameters, and their names in the order of LumioHost:
 *
 *   static LumioHost host;
 *   LUMIO_EXPORT int32_t LUMIO_CALL RegisterCallbacks(LUMIO_CALLBACK_PARAMETERS) {
 *       LumioHost received = {LUMIO_CALLBACK_NAMES};
 *       host = received;
 *       return 1;
 *   }
 */
#define LUMIO_CALLBACK_PARAMETERS                                                                                      \
    LumioHostRunning hostRunning, LumioDefineControl pluginDefineControl, LumioControlIsLive controlIsLive,            \
        LumioControlEvaluateInt controlEvaluateInt, LumioControlEvaluate controlEvaluate,                              \
        LumioRefreshControls refreshControls, LumioControlValue controlValue, LumioFrameDC frameDC,                    \
        LumioFrameWidth frameWidth, LumioFrameHeight frameHeight, LumioPaletteColour paletteColour
#define LUMIO_CALLBACK_NAMES                                                                                           \
    hostRunning, pluginDefineControl, controlIsLive, controlEvaluateInt, controlEvaluate, refreshControls,             \
        controlValue, frameDC, frameWidth, frameHeight, paletteColour

/* The entry points (all but DoAbout are required). */
LUMIO_EXPORT int32_t LUMIO_CALL RegisterCallbacks(LUMIO_CALLBACK_PARAMETERS);
LUMIO_EXPORT int32_t LUMIO_CALL DoPreInitializeControls(LumioContext context);
LUMIO_EXPORT int32_t LUMIO_CALL DoPreInitialize(LumioContext context);
LUMIO_EXPORT int32_t LUMIO_CALL DoInitialize(LumioContext context);
LUMIO_EXPORT int32_t LUMIO_CALL DoDrawFrame(LumioContext context);
LUMIO_EXPORT int32_t LUMIO_CALL DoClose(LumioContext context);
LUMIO_EXPORT int32_t LUMIO_CALL DoAbout(LumioContext context);

/* DoDrawFrame's answer when it drew nothing this time. */
#define LUMIO_DRAW_SKIPPED 42

/* Control slots: 0..31; 9 is the host's "Strength". */
#define LUMIO_CONTROL_SLOTS 32
#define LUMIO_STRENGTH_SLOT 9

/* Sources of a control, as stored in the settings. */
#define LUMIO_SOURCE_SET 0
#define LUMIO_SOURCE_RANDOM 1
#define LUMIO_SOURCE_OSCILLATE 2
#define LUMIO_SOURCE_VOLUME 3
#define LUMIO_SOURCE_LEFT 4
#define LUMIO_SOURCE_RIGHT 5
#define LUMIO_SOURCE_FIRST_BAND 6 /* "150Hz"; 21 is "18KHz" */
#define LUMIO_SOURCE_OSC_FAST 22
#define LUMIO_SOURCE_OSC_SLOW 23
#define LUMIO_SOURCE_OSC_EVEN 24
#define LUMIO_SOURCE_OSC_ODD 25
#define LUMIO_SOURCE_TOGGLE 26
#define LUMIO_SOURCE_TGL_FAST 27
#define LUMIO_SOURCE_TGL_SLOW 28
#define LUMIO_SOURCE_VOL_EVEN 29
#define LUMIO_SOURCE_VOL_ODD 30
#define LUMIO_SOURCE_NOISE 31

#ifdef __cplusplus
}
#endif

#endif /* LUMIO_PLUGIN_H */
