// Keeps the library non-empty until the POSIX platform pieces arrive.
namespace lumio::posix {
int platformName() { return 0; }
}
