// The older registry layout of displays and the older binary display files
// that are imported through it.
#include <cstring>

#include "base/random.h"
#include "platform/files.h"
#include "store/display_common.h"
#include "store/settings.h"

namespace lumio {

using namespace display_detail;

namespace {

constexpr RegRoot kUser = RegRoot::CurrentUser;

std::string suffixed(std::string_view base, uint32_t n) { return std::string(base) + std::to_string(n); }

// Reads a 4-byte value into `out` when present.
void readInto(const std::string& key, std::string_view name, int32_t& out) {
    if (auto v = settingsStore().readInt32(kUser, key, name)) out = *v;
}

void readRegistrySequence(const std::string& key, SequenceList& list) {
    SettingsStore& s = settingsStore();
    auto count = s.readInt32(kUser, key, "SeqItems");
    if (!count || *count <= 0) {
        beep();
        return;
    }
    // Three values per item: a damaged count cannot ask for more than are there.
    const std::size_t present = s.valueNames(kUser, key).size();
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(*count), static_cast<uint32_t>(present));
    SequenceList fresh;
    readInto(key, "OrderedPlay", fresh.orderedPlay);
    for (uint32_t i = 0; i < n; ++i) {
        SequenceItem it;
        if (auto name = s.readString(kUser, key, std::to_string(i)); name && name->size() < kPathSize)
            copyBounded(it.name, *name);
        readInto(key, suffixed("T", i), it.seconds);
        readInto(key, suffixed("C", i), it.clearFlag);
        fresh.items.push_back(it);
    }
    list = std::move(fresh);
}

void readRegistryPalette(const std::string& key, PaletteEngine& e) {
    SettingsStore& s = settingsStore();
    int32_t all = e.channelEffect[kAllChannels];
    readInto(key, "AllEffect", all);
    e.channelEffect.fill(all);

    RegValue custom;
    if (s.getValue(kUser, key, "Custom", custom) == kRegOk && custom.data.size() == 3 * gfx::kLogicalEntries)
        for (int i = 0; i < gfx::kLogicalEntries; ++i)
            e.customPalette[i] = {custom.data[3 * i], custom.data[3 * i + 1], custom.data[3 * i + 2], kReservedFlag};

    for (int c = 0; c < kPaletteChannels; ++c) {
        const std::string channel(kPaletteChannelNames[c]);
        for (int prm = 0; prm < kPaletteParameters; ++prm) {
            // "CycleRate" is one value for all three channels.
            const std::string base = (prm == PaletteParameter::CycleRate ? "" : channel) +
                                     std::string(kPaletteParameterTable[prm].storedName);
            PaletteControl& k = e.controls[prm][c];
            readInto(key, base, k.value);
            readInto(key, base + "RangeLo", k.rangeLo);
            readInto(key, base + "RangeHi", k.rangeHi);
            readInto(key, base + "Sense", k.sense);
            readInto(key, base + "Source", k.source);
        }
        readInto(key, channel + "Effect", e.channelEffect[c]);
    }

    auto shifted = s.readInt32(kUser, key, "Shifted");
    if (!shifted) return;
    // The older layout kept fewer fields per channel; bring them to today's meaning.
    auto together = s.readInt32(kUser, key, "Together");
    for (int c = 0; c < kPaletteChannels; ++c) {
        const std::string channel(kPaletteChannelNames[c]);
        auto& ctl = e.controls;
        if (*shifted != 0) {
            const int32_t sign = (rand() & 1) ? -1 : 1;
            ctl[PaletteParameter::Direction][c].rangeLo = sign * (rand() % 3 + 1);
        }
        PaletteControl& density = ctl[PaletteParameter::Density][c];
        density.rangeLo = density.source;
        density.rangeHi = density.source + 4;
        density.source = kSourceRandom;
        if (auto src = s.readInt32(kUser, key, channel + "Source"); src && *src >= 2) {
            PaletteControl& scale = ctl[PaletteParameter::Scale][c];
            scale.source = *src;
            readInto(key, channel + "Scale", scale.value);
            readInto(key, channel + "ScaleLo", scale.rangeLo);
            readInto(key, channel + "ScaleHi", scale.rangeHi);
            readInto(key, channel + "Sense", scale.sense);
        }
        ctl[PaletteParameter::RampDecay][c].rangeLo *= 3;
        if (together && *together != 0) e.channelEffect[c] = all;
    }
}

} // namespace

bool RegistryDisplayExists(std::string_view name) { return KeyExists(savedDisplayKeyPath(name)); }

int32_t LoadRegistryDisplay(std::string_view name, Display& display) {
    PaletteBusyGuard busy;
    setDisplayName(display, name);
    SettingsStore& s = settingsStore();
    const std::string displayKey = savedDisplayKeyPath(name);
    bool found = false;
    for (int k = 0; k < kKindCount; ++k) {
        const std::string key = displayKey + "\\Modules\\" + std::string(kKindNames[static_cast<std::size_t>(k)]);
        if (!s.keyExists(kUser, key)) {
            display.modules.inUse[k] = 0;
            continue;
        }
        if (!found) freeAllModules(display.modules);
        found = true;
        ModuleContext* m = addModule(display.modules, k);
        if (!m) continue;
        if (k == kKindSequencer) {
            readRegistrySequence(key, display.sequence);
            display.sequence.position = 0;
            for (int other = 0; other < kKindCount; ++other)
                if (other != kKindSequencer) freeKind(display.modules, other);
            continue;
        }
        for (auto [field, valueName] :
             {std::pair{&m->imagePath, kImagePathValueName}, {&m->pluginPath, kPluginPathValueName}})
            if (auto v = s.readString(kUser, key, valueName); v && v->size() < kPathSize)
                copyBounded(*field, *v);
        if (k == kKindPlugIn) {
            PluginLoader load = pluginLoader();
            if (!load || !load(*m)) return 0;
        }
        for (ControlSlot& c : m->controls) {
            if (!c.defined || c.registrySlot == -1) continue;
            const uint32_t n = static_cast<uint32_t>(c.registrySlot);
            c.value = s.readInt32(kUser, key, suffixed("Control", n)).value_or(c.defaultValue);
            c.rangeLo = s.readInt32(kUser, key, suffixed("RangeLo", n)).value_or(c.absMin);
            c.rangeHi = s.readInt32(kUser, key, suffixed("RangeHi", n)).value_or(c.absMax);
            c.source = s.readInt32(kUser, key, suffixed("Check", n)).value_or(c.defaultSource);
            c.sense = s.readInt32(kUser, key, suffixed("Sense", n)).value_or(c.defaultSense);
        }
    }

    PaletteEngine& engine = display.palette();
    ResetPaletteDefaults(engine);
    if (const std::string key = displayKey + "\\Palette"; s.keyExists(kUser, key)) readRegistryPalette(key, engine);
    if (s.keyExists(kUser, displayKey)) readInto(displayKey, "ClearFirst", display.clearFirst);
    finishLoad(display);
    return found ? 1 : 0;
}

int32_t DeleteRegistryDisplay(std::string_view name) {
    return settingsStore().DeleteKeyTree(kUser, savedDisplayKeyPath(name));
}

bool IsOldDisplayFile(const std::string& path) {
    auto bytes = readFile(path, 4u << 20);
    return bytes && bytes->size() >= 4 && std::memcmp(bytes->data(), "\x00\x42\x00\x42", 4) == 0;
}

namespace {

struct OldRecord {
    std::string subkey, name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

uint32_t le32(std::string_view b, std::size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// The records of an older display file; false when the file is not one or a
// length is beyond its field. A record cut short by the end of the file ends
// the list.
bool parseOldRecords(std::string_view b, std::vector<OldRecord>& out) {
    if (b.size() < 4 || b.substr(0, 4) != std::string_view("\x00\x42\x00\x42", 4)) return false;
    std::size_t at = 4;
    auto field = [&](uint32_t limit, std::string& text, bool& done) {
        if (at + 4 > b.size()) return done = true, true;
        const uint32_t len = le32(b, at);
        at += 4;
        if (len > limit) return false;
        if (at + len > b.size()) return done = true, true;
        text.assign(b.substr(at, len));
        at += len;
        if (std::size_t z = text.find('\0'); z != std::string::npos) text.resize(z);
        return true;
    };
    while (at < b.size()) {
        OldRecord r;
        bool done = false;
        if (!field(kPathSize, r.subkey, done)) return false;
        if (done) break;
        if (!field(kPathSize, r.name, done)) return false;
        if (done || at + 8 > b.size()) break;
        r.type = le32(b, at);
        const uint32_t len = le32(b, at + 4);
        at += 8;
        if (len > 1024) return false;
        if (at + len > b.size()) break;
        r.data.assign(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + len));
        at += len;
        out.push_back(std::move(r));
    }
    return true;
}

} // namespace

bool ImportOldDisplayFile(std::string_view name, const std::string& path) {
    auto bytes = readFile(path, 16u << 20);
    std::vector<OldRecord> records;
    if (!bytes || !parseOldRecords(*bytes, records)) return false;
    SettingsStore& s = settingsStore();
    const std::string displayKey = savedDisplayKeyPath(name);
    s.DeleteKeyTree(kUser, displayKey);
    bool ok = s.createKey(kUser, displayKey) == kRegOk;
    for (const OldRecord& r : records) {
        const std::string key = r.subkey.empty() ? displayKey : displayKey + "\\" + r.subkey;
        if (s.createKey(kUser, key) != kRegOk) {
            ok = false;
            continue;
        }
        s.setValue(kUser, key, r.name, r.type, r.data);
    }
    return ok;
}

} // namespace lumio
