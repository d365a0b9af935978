#pragma once
// Builders of older binary display files for the tests.
#include <cstdint>
#include <string>

namespace lumio {

// One record: subkey, value name, type and data, each length as written;
// dataLen other than ~0 claims a length the data does not have.
inline std::string oldRecord(const std::string& subkey, const std::string& name, uint32_t type,
                             const std::string& data, uint32_t dataLen = ~0u) {
    auto le = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    const std::string sk = subkey + '\0', nm = name + '\0';
    return le(uint32_t(sk.size())) + sk + le(uint32_t(nm.size())) + nm + le(type) +
           le(dataLen == ~0u ? uint32_t(data.size()) : dataLen) + data;
}
inline const std::string kOldMagic("\x00\x42\x00\x42", 4);
inline std::string int32Bytes(int32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

} // namespace lumio
