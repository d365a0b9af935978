// The private-profile engine: any bytes parse, every query answers, and the
// text written from a parse reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "store/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    lumio::Profile p = lumio::Profile::parse(text);
    for (const auto& s : p.sections()) {
        for (const auto& e : s.entries) {
            (void)p.getString(s.name, e.name, "d", 80);
            (void)p.getInt(s.name, e.name, 0);
            uint8_t buf[30];
            (void)p.getStruct(s.name, e.name, buf);
        }
    }
    const std::string once = p.text();
    lumio::Profile again = lumio::Profile::parse(once);
    if (again.text() != once) std::abort();
    // Writes of outside values (paths, display names) under our own key
    // names keep the file well formed whatever the bytes.
    again.setString(text.substr(0, size / 2), "Path", text.substr(size / 2));
    again.setSection(text.substr(size / 2), {{"Used", "1"}, {"0", std::string(text)}});
    const std::string twice = again.text();
    if (lumio::Profile::parse(twice).text() != twice) std::abort();
    return 0;
}
