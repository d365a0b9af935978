// Keeps the library non-empty until the Win32 platform pieces arrive.
namespace lumio::win32 {
int platformName() { return 1; }
}
