// Console probe: proves the Windows test programs build and print through Wine.
#include <cstdio>

#include "base/version.h"

int main() {
    std::printf("lumio %s\n", lumio::formatVersion(lumio::productVersion()).c_str());
    return 0;
}
