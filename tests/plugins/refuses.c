/* A library the system will not load: on Windows its DllMain answers FALSE;
 * elsewhere it needs a function no library has (dlopen resolves every
 * symbol at once and fails). Its exports are complete. */
#include "lumio_plugin.h"

#ifdef _WIN32
BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    (void)module;
    (void)reserved;
    return reason == DLL_PROCESS_ATTACH ? FALSE : TRUE;
}
static int32_t missing(void) { return 0; }
#else
extern int32_t lumioNoLibraryHasThis(void);
static int32_t missing(void) { return lumioNoLibraryHasThis(); }
#endif

LUMIO_EXPORT int32_t LUMIO_CALL RegisterCallbacks(LUMIO_CALLBACK_PARAMETERS) {
    LumioHost unused = {LUMIO_CALLBACK_NAMES};
    (void)unused;
    return missing();
}
LUMIO_EXPORT int32_t LUMIO_CALL DoPreInitializeControls(LumioContext x) { return (void)x, missing(); }
LUMIO_EXPORT int32_t LUMIO_CALL DoPreInitialize(LumioContext x) { return (void)x, missing(); }
LUMIO_EXPORT int32_t LUMIO_CALL DoInitialize(LumioContext x) { return (void)x, missing(); }
LUMIO_EXPORT int32_t LUMIO_CALL DoDrawFrame(LumioContext x) { return (void)x, missing(); }
LUMIO_EXPORT int32_t LUMIO_CALL DoClose(LumioContext x) { return (void)x, missing(); }
