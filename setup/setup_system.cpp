/*
 * Converts registry values to and from the bytes they are stored as, and builds recursive key
 * deletion on the subkeys and deleteKey calls that an implementation supplies.
 */
#include "setup/setup_system.h"

namespace lumio::setup {

RegData RegData::text(std::string_view s) {
    RegData d;
    d.type = kRegString;
    d.bytes.assign(s.begin(), s.end());
    d.bytes.push_back(0);
    return d;
}

RegData RegData::number(uint32_t v) {
    RegData d;
    d.type = kRegNumber;
    for (int i = 0; i < 4; ++i) d.bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return d;
}

std::string RegData::asText() const {
    std::string s(bytes.begin(), bytes.end());
    if (const auto zero = s.find('\0'); zero != std::string::npos) s.resize(zero);
    return s;
}

// Sub-keys go first because deleteKey takes only a key without them; the first failure ends the
// walk.
bool SetupSystem::deleteKeyTree(Hive hive, const std::string& key) {
    if (key.empty()) return false; // the whole root: never
    for (const std::string& sub : subkeys(hive, key))
        if (!deleteKeyTree(hive, key + "\\" + sub)) return false;
    return deleteKey(hive, key);
}

} // namespace lumio::setup
