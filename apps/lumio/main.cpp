// The Linux saver program: `lumio render`, `lumio list`, and otherwise the
// saver itself on SDL2.
#include <cstdio>
#include <cstring>

#include "apps/lumio/render.h"
#include "apps/lumio/sdl_host.h"
#include "base/version.h"
#include "modules/plugin.h"
#include "platform/fonts.h"
#include "runtime/services.h"
#include "store/display.h"

int main(int argc, char** argv) {
    // What the display store could not do (a full disk, a folder it may not
    // write, a display cut to its limits, a plug-in that does not load) is
    // said on standard error, with the error beep where there is sound.
    lumio::setStoreReport([](std::string_view message) {
        std::fprintf(stderr, "lumio: %.*s\n", static_cast<int>(message.size()), message.data());
        lumio::errorBeep();
    });
    // PlugIn modules load their libraries from the plug-in folder.
    lumio::setPluginLoader(lumio::loadPlugin);
    // Text (the Effect module's clock) draws with the system's Arial-metric face.
    lumio::registerSystemFonts();
    const std::string version = lumio::formatVersion(lumio::productVersion());
    const char* command = argc > 1 ? argv[1] : "";
    if (std::strcmp(command, "--version") == 0) {
        std::printf("lumio %s\n", version.c_str());
        return 0;
    }
    if (std::strcmp(command, "render") == 0) return lumio::app::runRender(argc - 2, argv + 2);
    if (std::strcmp(command, "list") == 0) return lumio::app::runList(argc - 2, argv + 2);
    return lumio::app::runSaver(argc - 1, argv + 1);
}
