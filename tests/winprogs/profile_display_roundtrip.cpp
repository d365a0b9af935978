// Loads every display file of one folder with the store as it runs on
// Windows (the real registry names the settings folder) and saves each into a
// second folder. Prints the names; the exit code is the number of failures.
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "store/display.h"
#include "store/settings.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::printf("usage: profile_display_roundtrip IN_FOLDER OUT_FOLDER\n");
        return 100;
    }
    using namespace lumio;
    CreateSaverKey();
    SetSaverString("LumioSav", argv[1]);
    int failures = 0;
    for (const std::string& name : ListDisplayNames()) {
        Display d;
        const bool ok = LoadDisplayFile(name, d) == 1 && SaveDisplayFile(name, argv[2], d);
        std::printf("%s %s\n", ok ? "ok" : "FAILED", name.c_str());
        failures += ok ? 0 : 1;
    }
    return failures;
}
