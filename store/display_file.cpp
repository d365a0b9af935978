// Display files: the ".LUM" private-profile format.
#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "store/display_common.h"
#include "store/profile.h"
#include "store/settings.h"

namespace lumio {

using namespace display_detail;

namespace {

constexpr std::string_view kHeader = "Header";
constexpr std::string_view kPalette = "Palette";
constexpr std::size_t kCustomKeys = 24;
constexpr std::size_t kTriplesPerKey = 10;

std::string fields(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%d %d %d %d %d", a, b, c, d, e);
    return buf;
}

// "%d %d %d %d %d" as sscanf reads it: fields missing at the end keep what
// they held.
void parseFields(std::string_view text, std::span<int32_t* const> out) {
    std::string s(text);
    const char* p = s.c_str();
    for (int32_t* field : out) {
        char* end = nullptr;
        long long v = std::strtoll(p, &end, 10);
        // No number left to read: this field and those after it keep their values, so "2 50" sets
        // the first two of five and leaves the other three.
        if (end == p) return;
        if (v < INT32_MIN || v > INT32_MAX) return; // not a 32-bit number: damaged
        *field = static_cast<int32_t>(v);
        p = end;
    }
}

std::string_view kindName(int k) { return kKindNames[static_cast<std::size_t>(k)]; }

// A text value (a path, a display name) is taken only without control characters.
std::string cleanText(std::string text) { return hasControlCharacter(text) ? std::string() : text; }

// Module and palette controls carry the same five fields and their defaults.
template <class Control> bool differsFromDefault(const Control& c) {
    return c.source != c.defaultSource || c.value != c.defaultValue || c.rangeLo != c.defaultRangeLo ||
           c.rangeHi != c.defaultRangeHi || c.sense != c.defaultSense;
}

std::string number(uint32_t v) { return std::to_string(v); }

// Item 0 becomes two lines, "0" with its name and "0A" with seconds and clear flag, for example
// "16 1"; ReadSequenceSection looks for the same keys. An empty list adds nothing, which leaves
// the section with only its "Used" line.
void writeSequence(const SequenceList& list, std::vector<std::pair<std::string, std::string>>& lines) {
    if (list.items.empty()) return;
    lines.emplace_back("SeqItems", number(uint32_t(list.items.size())));
    lines.emplace_back("OrderedPlay", number(uint32_t(list.orderedPlay)));
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        const SequenceItem& it = list.items[i];
        lines.emplace_back(number(uint32_t(i)), std::string(fieldText(it.name)));
        lines.emplace_back(number(uint32_t(i)) + "A",
                           number(uint32_t(it.seconds)) + " " + number(uint32_t(it.clearFlag)));
    }
}

// Section names come from the modules themselves. LoadDisplayFile finds them only if a kind's
// modules are called by the kind name, then that name with 1, 2 and so on, without a gap.
Profile buildProfile(Display& display) {
    Profile p;
    p.setString(kHeader, "Magic", number(kDisplayMagic));
    for (int k = 0; k < kKindCount; ++k) {
        for (ModuleContext* m = display.modules.first(k); m; m = m->next.get()) {
            std::vector<std::pair<std::string, std::string>> lines{{"Used", "1"}};
            if (m->nameText() == kKindNames[kKindSequencer]) {
                writeSequence(display.sequence, lines);
            } else {
                if (!fieldText(m->imagePath).empty())
                    lines.emplace_back(std::string(kImagePathValueName), std::string(fieldText(m->imagePath)));
                if (!fieldText(m->pluginPath).empty())
                    lines.emplace_back(std::string(kPluginPathValueName), std::string(fieldText(m->pluginPath)));
                // A control at its defaults is left out, and readControls fills in the module's
                // current defaults for it. Changing a default in the code therefore changes what
                // existing files load as.
                for (const ControlSlot& c : m->controls)
                    if (c.defined && differsFromDefault(c))
                        lines.emplace_back(std::string(c.nameText()),
                                           fields(c.source, c.value, c.rangeLo, c.rangeHi, c.sense));
            }
            p.setSection(m->nameText(), lines);
        }
    }

    PaletteEngine& e = display.palette();
    std::vector<std::pair<std::string, std::string>> lines;
    for (int c = 0; c < kPaletteChannels; ++c)
        lines.emplace_back(std::string(kPaletteChannelNames[c]) + "Effect", number(uint32_t(e.channelEffect[c])));
    for (int prm = 0; prm < kPaletteParameters; ++prm)
        for (int c = 0; c < kPaletteChannels; ++c) {
            const PaletteControl& k = e.controls[prm][c];
            if (differsFromDefault(k))
                lines.emplace_back(std::string(kPaletteParameterTable[prm].storedName) +
                                       std::string(kPaletteChannelNames[c]),
                                   fields(k.source, k.value, k.rangeLo, k.rangeHi, k.sense));
        }
    p.setSection(kPalette, lines);
    bool custom = false;
    for (int c = 0; c < kPaletteChannels; ++c) custom = custom || e.channelEffect[c] == ChannelEffect::Custom;
    if (custom) {
        const PaletteEntries colours = display.liveCustomPalette ? e.logPalette : e.customPalette;
        for (std::size_t key = 0; key < kCustomKeys; ++key) {
            std::vector<uint8_t> bytes;
            // Row 3 holds entries 30 to 39; the size test shortens the last row when the palette
            // ends inside it. readPalette computes the same row lengths, so the two loops must
            // stay in step.
            for (std::size_t i = key * kTriplesPerKey; i < colours.size() && i < (key + 1) * kTriplesPerKey; ++i) {
                bytes.push_back(colours[i].peRed);
                bytes.push_back(colours[i].peGreen);
                bytes.push_back(colours[i].peBlue);
            }
            p.setStruct(kPalette, "Custom" + number(uint32_t(key)), bytes);
        }
    }
    p.setString(kHeader, "ClearFirst", number(uint32_t(display.clearFirst)));
    return p;
}

// Every defined control returns to its defaults before its line is read, so a missing line means
// the defaults and a short one, such as "2 50", keeps the default range and sense.
void readControls(const Profile& p, std::string_view section, ModuleContext& m) {
    for (ControlSlot& c : m.controls) {
        if (!c.defined) continue;
        c.source = c.defaultSource;
        c.value = c.defaultValue;
        c.rangeLo = c.defaultRangeLo;
        c.rangeHi = c.defaultRangeHi;
        c.sense = c.defaultSense;
        if (!p.find(section, c.nameText())) continue;
        int32_t* out[] = {&c.source, &c.value, &c.rangeLo, &c.rangeHi, &c.sense};
        parseFields(p.getString(section, c.nameText(), "", 80), out);
    }
}

void readPalette(const Profile& p, PaletteEngine& e) {
    ResetPaletteDefaults(e);
    // "AllEffect" gives one effect for all channels, and each channel's own key, read at the end,
    // overrides it. With an AllEffect of 2 and a single channel key of 5, that channel gets 5 and
    // the others 2.
    const int32_t common = static_cast<int32_t>(p.getInt(kPalette, "AllEffect", e.channelEffect[0]));
    e.channelEffect.fill(common);

    // The rows are gathered in a copy and taken over only when all 24 could be read; one missing
    // row ends the loop and leaves the engine's custom palette as it was.
    PaletteEntries colours = e.customPalette;
    bool all = true;
    for (std::size_t key = 0; key < kCustomKeys && all; ++key) {
        const std::size_t first = key * kTriplesPerKey;
        const std::size_t count = std::min(kTriplesPerKey, colours.size() - first);
        std::vector<uint8_t> bytes(count * 3);
        all = p.getStruct(kPalette, "Custom" + number(uint32_t(key)), bytes);
        for (std::size_t i = 0; all && i < count; ++i)
            colours[first + i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2], kReservedFlag};
    }
    if (all) e.customPalette = colours;

    for (int prm = 0; prm < kPaletteParameters; ++prm)
        for (int c = 0; c < kPaletteChannels; ++c) {
            PaletteControl& k = e.controls[prm][c];
            const std::string key =
                std::string(kPaletteParameterTable[prm].storedName) + std::string(kPaletteChannelNames[c]);
            if (!p.find(kPalette, key)) continue;
            int32_t* out[] = {&k.source, &k.value, &k.rangeLo, &k.rangeHi, &k.sense};
            parseFields(p.getString(kPalette, key, "", 80), out);
        }
    for (int c = 0; c < kPaletteChannels; ++c)
        e.channelEffect[c] =
            static_cast<int32_t>(p.getInt(kPalette, std::string(kPaletteChannelNames[c]) + "Effect", common));
}

// DisplayPath also gets names that did not pass through CleanDisplayName, so separators are
// replaced here as well: "a\b" becomes "a_b".
std::string safeFileName(std::string_view name) {
    std::string s(name);
    for (char& ch : s)
        if (ch == '/' || ch == '\\') ch = '_';
    return s;
}

} // namespace

// Works byte by byte and keeps the length, so a character of two bytes becomes two underscores.
// Different names can meet: "A:B" and "A/B" both become "A_B" and so share one file.
void CleanDisplayName(std::string& name) {
    static constexpr std::string_view kAllowed = "$%'-_@ ~`!(){.}^#&+,;=[]";
    for (char& ch : name) {
        const bool ok = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                        kAllowed.find(ch) != std::string_view::npos;
        if (!ok) ch = '_';
    }
}

std::string DisplayPath(std::string_view name) {
    // A name never reaches outside the settings folder.
    return joinPath(SettingsFolder(), safeFileName(name) + ".LUM");
}

bool ReadSequenceSection(const Profile& p, std::string_view section, SequenceList& list) {
    uint32_t count = p.getInt(section, "SeqItems", 0);
    // Without items the caller's list stays untouched. False means only that nothing was cut, not
    // that a list was read.
    if (count == 0) {
        beep();
        return false;
    }
    // A damaged count cannot ask for more items than the section has lines.
    for (const Profile::Section& sec : p.sections())
        if (equalsNoCase(sec.name, section)) {
            // The entry count is only an upper bound, since an item has two lines and the section
            // has others besides. Four items make 11 lines with "Used", "SeqItems" and
            // "OrderedPlay", so a SeqItems of 4000000000 drops to 11, while the true 4 stays.
            count = std::min<uint32_t>(count, static_cast<uint32_t>(sec.entries.size()));
            break;
        }
    const auto n = static_cast<uint32_t>(std::min<std::size_t>(count, kMaxSequenceItems));
    SequenceList fresh;
    fresh.orderedPlay = static_cast<int32_t>(p.getInt(section, "OrderedPlay", 0));
    for (uint32_t i = 0; i < n; ++i) {
        SequenceItem it;
        copyBounded(it.name, cleanText(p.getString(section, number(i), "", 128)));
        int32_t* out[] = {&it.seconds, &it.clearFlag};
        parseFields(p.getString(section, number(i) + "A", "", 80), out);
        fresh.items.push_back(it);
    }
    list = std::move(fresh);
    return count > n;
}

std::string DisplayFileText(Display& display) { return buildProfile(display).text(); }

bool SaveDisplayFile(std::string name, std::string_view folder, Display& display) {
    CleanDisplayName(name);
    folder = stripTrailingSeparator(folder);
    const std::string path = joinPath(folder, name + ".LUM");
    if (!buildProfile(display).save(path)) return false;
    // Only a save into the settings folder makes the display active; DisplayPath looks nowhere
    // else, so a file saved in another folder could not be found by its name.
    if (samePathNoCase(folder, SettingsFolder())) SetSaverString(kActiveValue, name);
    return true;
}

bool SaveDisplay(std::string name, Display& display) {
    return SaveDisplayFile(std::move(name), SettingsFolder(), display);
}

// Answers 1 for a converted older file or when at least one module was added. The display's name
// changes even when the file is missing, but its modules are freed only once the file has been
// read.
int32_t LoadDisplayFile(std::string_view name, Display& display) {
    PaletteBusyGuard busy;
    setDisplayName(display, name);
    const std::string path = DisplayPath(name);
    if (!fileExists(path)) return 0;
    Profile p;
    if (!p.load(path)) return 0;
    freeAllModules(display.modules);

    if (p.getInt(kHeader, "Magic", 0) == 0 && IsOldDisplayFile(path)) {
        bool whole = false;
        // The conversion runs under the testing name because it deletes a registry display of the
        // name it is given; the real name is set again afterwards.
        if (!LoadOldDisplayFile(kTestingDisplay, path, display, &whole)) return 0;
        setDisplayName(display, name);
        // The file is rewritten in the current form only from a whole
        // conversion; a truncated older file stays as it is.
        if (whole) buildProfile(display).save(path);
        return 1;
    }

    bool found = false;
    int loaded = 0;
    bool cut = false;
    for (int k = 0; k < kKindCount && !cut; ++k) {
        std::string section(kindName(k));
        int count = 0;
        // Tries the kind name, then the name with 1, 2 and so on; the first section without a
        // non-zero "Used" ends the kind, so sections behind a gap are not read.
        while (p.getInt(section, "Used", 0) != 0) {
            // Tested before adding, so a display of exactly 1000 modules loads whole and only a
            // further section in use sets cut.
            if (loaded == kMaxDisplayModules) {
                cut = true;
                break;
            }
            ++loaded;
            ModuleContext* m = addModule(display.modules, k);
            if (!m) break;
            found = true;
            if (k == kKindSequencer) {
                if (ReadSequenceSection(p, section, display.sequence))
                    reportLimit(display, "sequencer items", kMaxSequenceItems);
                display.sequence.position = 0;
                // The sequencer takes the place of the modules read so far: those of the other
                // kinds are freed, though they still count in loaded.
                for (int other = 0; other < kKindCount; ++other)
                    if (other != kKindSequencer) freeKind(display.modules, other);
            } else {
                copyBounded(m->imagePath, cleanText(p.getString(section, kImagePathValueName, "", kPathSize)));
                if (k == kKindPlugIn) {
                    copyBounded(m->pluginPath, cleanText(p.getString(section, kPluginPathValueName, "", kPathSize)));
                    PluginLoader load = pluginLoader();
                    // The loader gets only the module, so pluginPath has to be filled first. It
                    // runs before readControls, which passes over slots that are not defined by
                    // then. A plug-in that fails ends the whole load, before the palette is read
                    // and finishLoad is called.
                    if (!load || !load(*m)) return 0;
                }
                readControls(p, section, *m);
            }
            section = std::string(kindName(k)) + number(uint32_t(++count));
        }
    }

    if (cut) reportLimit(display, "modules", kMaxDisplayModules);
    readPalette(p, display.palette());
    display.clearFirst = static_cast<int32_t>(p.getInt(kHeader, "ClearFirst", 1));
    finishLoad(display);
    return found ? 1 : 0;
}

bool DeleteDisplayFile(std::string_view name) { return deleteFile(DisplayPath(name)); }
bool DisplayFileExists(std::string_view name) { return fileExists(DisplayPath(name)); }
bool AnyDisplayFileExists() { return !findFiles(SettingsFolder(), "*.LUM").empty(); }

std::vector<std::string> ListDisplayNames() {
    std::vector<std::string> names;
    for (const std::string& f : findFiles(SettingsFolder(), "*.LUM")) names.emplace_back(baseNameOf(f));
    return names;
}

namespace {
// Reads the file without touching the current display. The unnumbered section is enough, as a
// kind's first module is looked for there.
bool sectionUsed(std::string_view name, std::string_view section) {
    Profile p;
    return p.load(DisplayPath(name)) && p.getInt(section, "Used", 0) != 0;
}
} // namespace

bool HasRandomModule(std::string_view name) { return sectionUsed(name, kKindNames[kKindRandom]); }
bool HasSequencer(std::string_view name) { return sectionUsed(name, kKindNames[kKindSequencer]); }

bool ImportDisplayFile(const std::string& path, Display& display) {
    // The file's name becomes the display's: cleaned as a saved name is.
    std::string name(baseNameOf(path));
    CleanDisplayName(name);
    // Forgets earlier failures, so that the test at the end sees only one that belongs to this
    // import.
    clearFileFailure();
    bool copied = false;
    if (IsOldDisplayFile(path)) {
        if (!LoadOldDisplayFile(name, path, display)) return false;
        copied = SaveDisplay(name, display);
    } else {
        copied = copyFile(path, DisplayPath(name));
        // The load's result is not used: the answer says whether the file reached the settings
        // folder. SaveDisplay in the other branch also makes the display "Active"; this branch has
        // no such call.
        if (copied) LoadDisplayFile(name, display);
    }
    if (!copied && isWriteFailure(lastFileFailure().error))
        report("cannot import " + path + ": " + describeFileFailure(lastFileFailure()));
    return copied;
}

std::vector<std::string> SplitFileSelection(std::string_view buffer) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start < buffer.size();) {
        std::size_t end = buffer.find('\0', start);
        if (end == std::string_view::npos) end = buffer.size();
        if (end == start) break; // the empty name ends the list
        parts.push_back(buffer.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::string> paths;
    if (parts.size() == 1) {
        paths.emplace_back(parts[0]);
    } else {
        // The parts "C:\D", "a.LUM" and "b.LUM" give "C:\D\a.LUM" and "C:\D\b.LUM". An empty
        // buffer has no parts, so the loop does not run and the answer is empty.
        for (std::size_t i = 1; i < parts.size(); ++i) paths.push_back(joinPath(parts[0], parts[i]));
    }
    return paths;
}

int ImportDisplayFiles(const std::vector<std::string>& paths, Display& display) {
    int imported = 0;
    for (const std::string& path : paths) imported += ImportDisplayFile(path, display) ? 1 : 0;
    return imported;
}

// SaveDisplayFile cleans the base name and adds ".LUM", so the file written can differ from the
// chosen path.
bool SaveDisplayAs(const std::string& path, Display& display) {
    return SaveDisplayFile(std::string(baseNameOf(path)), folderOf(path), display);
}

} // namespace lumio
