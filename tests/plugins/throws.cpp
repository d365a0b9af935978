// A plug-in in C++ whose DoDrawFrame lets an exception out on its second call.
#include <stdexcept>

#include "lumio_plugin.h"

namespace {
// Counts draws since the last DoInitialize, shared by all contexts because it belongs to the
// library.
int draws = 0;
}

extern "C" {

LUMIO_EXPORT int32_t LUMIO_CALL RegisterCallbacks(LUMIO_CALLBACK_PARAMETERS) {
    LumioHost unused = {LUMIO_CALLBACK_NAMES};
    static_cast<void>(unused);
    return 1;
}
LUMIO_EXPORT int32_t LUMIO_CALL DoPreInitializeControls(LumioContext) { return 1; }
LUMIO_EXPORT int32_t LUMIO_CALL DoPreInitialize(LumioContext) { return 1; }
LUMIO_EXPORT int32_t LUMIO_CALL DoInitialize(LumioContext) {
    draws = 0;
    return 1;
}
LUMIO_EXPORT int32_t LUMIO_CALL DoDrawFrame(LumioContext) {
    // The count rises before the test, so the first draw returns 0, the second throws and a third
    // would return 0 again.
    if (++draws == 2) throw std::runtime_error("a plug-in's own failure");
    return 0;
}
LUMIO_EXPORT int32_t LUMIO_CALL DoClose(LumioContext) { return 1; }
}
