/* A complete plug-in built for another processor than the host's (by clang
 * for an aarch64 Linux or an x86 32-bit Windows target, with no C library),
 * for the tests of the host's refusal. */
#ifdef _WIN32
#define EXPORT __declspec(dllexport)
int __stdcall DllMain(void* module, unsigned reason, void* reserved) {
    (void)module, (void)reason, (void)reserved;
    return 1;
}
#else
#define EXPORT __attribute__((visibility("default")))
#endif

EXPORT int RegisterCallbacks(void) { return 1; }
EXPORT int DoPreInitializeControls(void* c) { return (void)c, 1; }
EXPORT int DoPreInitialize(void* c) { return (void)c, 1; }
EXPORT int DoInitialize(void* c) { return (void)c, 1; }
EXPORT int DoDrawFrame(void* c) { return (void)c, 0; }
EXPORT int DoClose(void* c) { return (void)c, 1; }
