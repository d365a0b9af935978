// The Linux saver host. For now it only names itself; the SDL window and
// `lumio render` grow here on top of runtime/.
#include <cstdio>
#include <cstring>

#include "base/version.h"

int main(int argc, char** argv) {
    const std::string version = lumio::formatVersion(lumio::productVersion());
    if (argc > 1 && (std::strcmp(argv[1], "--version") == 0)) {
        std::printf("lumio %s\n", version.c_str());
        return 0;
    }
    std::printf("The Iridescent Screen Saver %s\n", version.c_str());
    std::printf("Nothing to show yet: the display loop is not built.\n");
    return 0;
}
