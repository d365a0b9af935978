// The Linux saver program: `lumio render`, `lumio list`, `lumio settings`,
// and otherwise the saver itself on SDL2.
#include <cstdio>
#include <string_view>

#include "apps/lumio/exit_codes.h"
#include "apps/lumio/help.h"
#include "apps/lumio/render.h"
#include "apps/lumio/sdl_host.h"
#include "apps/lumio/settings/settings_window.h"
#include "base/version.h"
#include "modules/plugin.h"
#include "platform/fonts.h"
#include "runtime/services.h"
#include "store/display.h"

int main(int argc, char** argv) {
    const std::string version = lumio::formatVersion(lumio::productVersion());
    const std::string_view first = argc > 1 ? argv[1] : "";
    // `lumio help [COMMAND]`.
    if (first == "help") {
        lumio::app::HelpTopic topic{};
        if (argc > 3 || !lumio::app::helpTopicFor(argc > 2 ? argv[2] : "", topic)) {
            std::fprintf(stderr, "lumio: there is no command \"%s\" (the commands: render, list, settings)\n",
                         argc > 2 ? argv[2] : "");
            return lumio::app::kExitUsage;
        }
        lumio::app::printHelp(topic, stdout);
        return 0;
    }
    // The command word (render, list, settings); anything else is the saver's.
    lumio::app::HelpTopic topic = lumio::app::HelpTopic::Saver;
    lumio::app::helpTopicFor(first, topic);
    // --version and --help anywhere on the line, before anything is done.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version" || arg == "-version") {
            std::printf("lumio %s\n", version.c_str());
            return 0;
        }
        if (arg == "--help" || arg == "-help" || arg == "-h") {
            lumio::app::printHelp(topic, stdout);
            return 0;
        }
    }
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
    if (topic == lumio::app::HelpTopic::Saver) return lumio::app::runSaver(argc - 1, argv + 1);
    if (topic == lumio::app::HelpTopic::Render) return lumio::app::runRender(argc - 2, argv + 2);
    if (topic == lumio::app::HelpTopic::Settings) return lumio::app::runSettings(argc - 2, argv + 2);
    return lumio::app::runList(argc - 2, argv + 2);
}
