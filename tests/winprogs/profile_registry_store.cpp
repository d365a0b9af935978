// The settings store on the real registry: the same behaviour the in-memory
// store shows in the unit tests. Prints each failed check; the exit code is
// their number.
#include <cstdio>

#include "platform/settings_store.h"

namespace {
// Raised by check and returned by main as the exit code.
int failures = 0;
// A failed check does not stop the run, and later steps build on earlier ones, so the first line
// printed is the one to look at.
void check(bool ok, const char* what) {
    if (!ok) {
        ++failures;
        std::printf("FAILED %s\n", what);
    }
}
} // namespace

int main() {
    using namespace lumio;
    SettingsStore& s = systemSettingsStore();
    const RegRoot hkcu = RegRoot::CurrentUser;
    const char* base = "Software\\LumioStoreCheck";
    // One call has to make three keys: the base, A and B. The base key is needed by the writes
    // below.
    check(s.createKey(hkcu, "Software\\LumioStoreCheck\\A\\B") == kRegOk, "create with parents");
    check(s.keyExists(hkcu, "SOFTWARE\\lumiostorecheck\\a"), "names ignore case");
    check(s.writeInt32(hkcu, base, "Priority", kRegBinary, 64) == kRegOk, "write binary");
    // Tests the sign: -3 is stored as FFFFFFFD and must come back negative.
    check(s.writeInt32(hkcu, base, "Speed", kRegDword, -3) == kRegOk, "write dword");
    // The lower-case name also shows that value names ignore case.
    check(s.readInt32(hkcu, base, "priority") == 64, "4-byte binary reads as an integer");
    check(s.readInt32(hkcu, base, "Speed") == -3, "dword reads as an integer");
    check(s.writeString(hkcu, base, "Active", "[D] Bezier") == kRegOk, "write string");
    check(s.readString(hkcu, base, "Active") == "[D] Bezier", "string reads back");
    RegValue v;
    // "[D] Bezier" has 10 characters, so 11 bytes with the zero.
    check(s.getValue(hkcu, base, "Active", v) == kRegOk && v.type == kRegSz && v.data.size() == 11,
          "REG_SZ keeps its terminating zero");
    check(s.getValue(hkcu, base, "Missing", v) == kRegNotFound, "a missing value is ERROR_FILE_NOT_FOUND");
    check(s.writeString(hkcu, "Software\\LumioStoreCheck\\None", "v", "x") == kRegNotFound,
          "a value needs its key");
    // Only direct children count, so B is not listed, and the refused write above must not have
    // created None.
    check(s.subkeyNames(hkcu, base) == std::vector<std::string>{"A"}, "subkeys enumerate");
    // Priority, Speed and Active.
    check(s.valueNames(hkcu, base).size() == 3, "values enumerate");
    // Must run while B still exists beneath A.
    check(s.deleteKey(hkcu, "Software\\LumioStoreCheck\\A") != kRegOk, "a key with subkeys is not deleted alone");
    check(s.DeleteKeyTree(hkcu, "") == kRegBadKey, "an empty path is refused with 1010");
    check(s.DeleteKeyTree(hkcu, base) == kRegOk, "the tree goes depth first");
    check(!s.keyExists(hkcu, base), "and is gone");
    std::printf("%d failures\n", failures);
    return failures;
}
