// The older registry layout of displays and the older binary display files
// that are imported through it.
#include <cstring>

#include "base/random.h"
#include "platform/files.h"
#include "platform/memory_settings_store.h"
#include "store/display_common.h"
#include "store/settings.h"

namespace lumio {

using namespace display_detail;

namespace {

constexpr RegRoot kUser = RegRoot::CurrentUser;

std::string suffixed(std::string_view base, uint32_t n) { return std::string(base) + std::to_string(n); }

// Reads a 4-byte value into `out` when present.
void readInto(SettingsStore& s, const std::string& key, std::string_view name, int32_t& out) {
    if (auto v = s.readInt32(kUser, key, name)) out = *v;
}

// A text value that fits its field and carries no control character.
std::optional<std::string> readText(SettingsStore& s, const std::string& key, std::string_view name) {
    auto v = s.readString(kUser, key, name);
    if (!v || v->size() >= kPathSize || hasControlCharacter(*v)) return std::nullopt;
    return v;
}

// Answers whether the list was cut to its limit.
bool readRegistrySequence(SettingsStore& s, const std::string& key, SequenceList& list) {
    auto count = s.readInt32(kUser, key, "SeqItems");
    if (!count || *count <= 0) {
        beep();
        return false;
    }
    // Three values per item: a damaged count cannot ask for more than are there.
    const std::size_t present = s.valueNames(kUser, key).size();
    const std::size_t asked = std::min<std::size_t>(static_cast<uint32_t>(*count), present);
    const auto n = static_cast<uint32_t>(std::min(asked, kMaxSequenceItems));
    SequenceList fresh;
    readInto(s, key, "OrderedPlay", fresh.orderedPlay);
    for (uint32_t i = 0; i < n; ++i) {
        SequenceItem it;
        if (auto name = readText(s, key, std::to_string(i))) copyBounded(it.name, *name);
        readInto(s, key, suffixed("T", i), it.seconds);
        readInto(s, key, suffixed("C", i), it.clearFlag);
        fresh.items.push_back(it);
    }
    list = std::move(fresh);
    return asked > n;
}

void readRegistryPalette(SettingsStore& s, const std::string& key, PaletteEngine& e) {
    int32_t all = e.channelEffect[kAllChannels];
    readInto(s, key, "AllEffect", all);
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
            readInto(s, key, base, k.value);
            readInto(s, key, base + "RangeLo", k.rangeLo);
            readInto(s, key, base + "RangeHi", k.rangeHi);
            readInto(s, key, base + "Sense", k.sense);
            readInto(s, key, base + "Source", k.source);
        }
        readInto(s, key, channel + "Effect", e.channelEffect[c]);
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
            readInto(s, key, channel + "Scale", scale.value);
            readInto(s, key, channel + "ScaleLo", scale.rangeLo);
            readInto(s, key, channel + "ScaleHi", scale.rangeHi);
            readInto(s, key, channel + "Sense", scale.sense);
        }
        ctl[PaletteParameter::RampDecay][c].rangeLo *= 3;
        if (together && *together != 0) e.channelEffect[c] = all;
    }
}

} // namespace

bool RegistryDisplayExists(std::string_view name) { return KeyExists(savedDisplayKeyPath(name)); }

namespace {

int32_t loadRegistryDisplay(SettingsStore& s, std::string_view name, Display& display) {
    PaletteBusyGuard busy;
    setDisplayName(display, name);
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
            if (readRegistrySequence(s, key, display.sequence))
                reportLimit(display, "sequencer items", kMaxSequenceItems);
            display.sequence.position = 0;
            for (int other = 0; other < kKindCount; ++other)
                if (other != kKindSequencer) freeKind(display.modules, other);
            continue;
        }
        for (auto [field, valueName] :
             {std::pair{&m->imagePath, kImagePathValueName}, {&m->pluginPath, kPluginPathValueName}})
            if (auto v = readText(s, key, valueName)) copyBounded(*field, *v);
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
    if (const std::string key = displayKey + "\\Palette"; s.keyExists(kUser, key)) readRegistryPalette(s, key, engine);
    if (s.keyExists(kUser, displayKey)) readInto(s, displayKey, "ClearFirst", display.clearFirst);
    finishLoad(display);
    return found ? 1 : 0;
}

} // namespace

int32_t LoadRegistryDisplay(std::string_view name, Display& display) {
    return loadRegistryDisplay(settingsStore(), name, display);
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

// The records of an older display file; false when the file is not one, a
// length is beyond its field, or a subkey or value name holds a control
// character (a line end in a name would become a line of the settings file).
// A record cut short by the end of the file ends the list; `whole` says
// whether the file ended where its last record did.
bool parseOldRecords(std::string_view b, std::vector<OldRecord>& out, bool& whole) {
    if (b.size() < 4 || b.substr(0, 4) != std::string_view("\x00\x42\x00\x42", 4)) return false;
    std::size_t at = 4;
    whole = false;
    auto field = [&](uint32_t limit, std::string& text, bool& done) {
        if (at + 4 > b.size()) return done = true, true;
        const uint32_t len = le32(b, at);
        at += 4;
        if (len > limit) return false;
        if (at + len > b.size()) return done = true, true;
        text.assign(b.substr(at, len));
        at += len;
        if (std::size_t z = text.find('\0'); z != std::string::npos) text.resize(z);
        return !hasControlCharacter(text);
    };
    while (at < b.size()) {
        OldRecord r;
        bool done = false;
        if (!field(kPathSize, r.subkey, done)) return false;
        if (done) return true;
        if (!field(kPathSize, r.name, done)) return false;
        if (done || at + 8 > b.size()) return true;
        r.type = le32(b, at);
        const uint32_t len = le32(b, at + 4);
        at += 8;
        if (len > 1024) return false;
        if (at + len > b.size()) return true;
        r.data.assign(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + len));
        at += len;
        out.push_back(std::move(r));
    }
    whole = true;
    return true;
}

// The records of an older file as the registry layout of `name`, in a
// scratch tree: nothing reaches the settings before the whole file is read.
bool importOldInto(MemorySettingsStore& scratch, std::string_view name, const std::string& path, bool& whole) {
    auto bytes = readFile(path, 16u << 20);
    std::vector<OldRecord> records;
    if (!bytes || !parseOldRecords(*bytes, records, whole)) return false;
    const std::string displayKey = savedDisplayKeyPath(name);
    if (scratch.createKey(kUser, displayKey) != kRegOk) return false;
    for (const OldRecord& r : records) {
        const std::string key = r.subkey.empty() ? displayKey : displayKey + "\\" + r.subkey;
        if (scratch.createKey(kUser, key) != kRegOk) return false;
        scratch.setValue(kUser, key, r.name, r.type, r.data);
    }
    return true;
}

} // namespace

bool ImportOldDisplayFile(std::string_view name, const std::string& path) {
    MemorySettingsStore scratch;
    bool whole = false;
    if (!importOldInto(scratch, name, path, whole)) return false;
    // One change of the settings: the old tree goes and the new one comes at once.
    const std::string displayKey = savedDisplayKeyPath(name);
    return settingsStore().replaceTree(kUser, displayKey, scratch, displayKey) == kRegOk;
}

bool LoadOldDisplayFile(std::string_view name, const std::string& path, Display& display, bool* whole) {
    // The registry layout is passed through in memory only, so an import
    // leaves nothing in the settings, even when it is interrupted.
    MemorySettingsStore scratch;
    bool complete = false;
    if (!importOldInto(scratch, name, path, complete)) return false;
    loadRegistryDisplay(scratch, name, display);
    // What an import through the settings would have replaced is gone as well.
    DeleteRegistryDisplay(name);
    if (whole) *whole = complete;
    return true;
}

} // namespace lumio
