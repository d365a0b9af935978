/*
 * Turns the list of things an installation made into tab-separated text and back, and joins the
 * lists of successive runs. text() and parse() mirror each other: the kind's name comes first and
 * fixes how many fields follow. parse() is all or nothing, so one bad line rejects the whole
 * record. merge() relies on sameTarget() to keep the oldest entry for each thing.
 */
#include "setup/install_record.h"

#include <cstdio>

#include "setup/names.h"

namespace lumio::setup {

namespace {

constexpr std::string_view kFirstLine = "Lumio install record 1";

struct KindName {
    MadeKind kind;
    std::string_view name;
    // parse() demands exactly this many fields, so it must change together with the line that
    // text() builds.
    std::size_t fields; // after the kind
};
constexpr KindName kKinds[] = {
    {MadeKind::Folder, "folder", 1}, {MadeKind::File, "file", 1},      {MadeKind::Key, "key", 2},
    {MadeKind::Value, "value", 3},   {MadeKind::Changed, "changed", 5}, {MadeKind::Profile, "profile", 5},
};

std::string hiveName(Hive h) { return h == Hive::LocalMachine ? "HKLM" : "HKCU"; }
std::optional<Hive> parseHive(std::string_view s) {
    if (s == "HKLM") return Hive::LocalMachine;
    if (s == "HKCU") return Hive::CurrentUser;
    return std::nullopt;
}

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Two digits and the terminating zero.
    char buf[3];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        out += buf;
    }
    return out;
}

// Accepts the upper-case form hex() writes and nothing else; an odd length or a lower-case digit
// gives none. Empty text is valid and gives no bytes.
std::optional<std::vector<uint8_t>> unhex(std::string_view s) {
    if (s.size() % 2) return std::nullopt;
    std::vector<uint8_t> out;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < s.size(); i += 2) {
        const int hi = digit(s[i]), lo = digit(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return out;
}

// Empty fields are kept, so n tabs give n + 1 fields: "value", a tab, "HKCU" and two more tabs
// make four. The views point into the caller's line.
std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> out;
    for (;;) {
        const auto at = line.find('\t');
        out.push_back(line.substr(0, at));
        if (at == std::string_view::npos) return out;
        line.remove_prefix(at + 1);
    }
}

// Tabs and line ends would break the record apart; no name we write holds them.
bool clean(std::string_view s) { return s.find_first_of("\t\r\n") == std::string_view::npos; }

} // namespace

// Kinds are compared by group: folder with file, value with changed, and key and profile each
// alone. Thus a value first created and later changed counts as one target.
bool MadeItem::sameTarget(const MadeItem& o) const {
    const bool fileLike = kind == MadeKind::Folder || kind == MadeKind::File;
    const bool otherFileLike = o.kind == MadeKind::Folder || o.kind == MadeKind::File;
    // For folders and files the path alone decides; hive, name and key are not looked at.
    if (fileLike || otherFileLike) return fileLike == otherFileLike && sameText(path, o.path);
    const bool value = kind == MadeKind::Value || kind == MadeKind::Changed;
    const bool otherValue = o.kind == MadeKind::Value || o.kind == MadeKind::Changed;
    if (value != otherValue || (kind == MadeKind::Key) != (o.kind == MadeKind::Key) ||
        (kind == MadeKind::Profile) != (o.kind == MadeKind::Profile))
        return false;
    return hive == o.hive && sameText(path, o.path) && sameText(name, o.name) && sameText(key, o.key);
}

std::string InstallRecord::text() const {
    std::string out(kFirstLine);
    out += "\r\n";
    for (const MadeItem& it : items) {
        // An item holding a separator is left out, since its line would make parse() reject the
        // entire record.
        if (!clean(it.path) || !clean(it.name) || !clean(it.key) || (it.beforeText && !clean(*it.beforeText)))
            continue;
        std::string line;
        switch (it.kind) {
        case MadeKind::Folder: line = "folder\t" + it.path; break;
        case MadeKind::File: line = "file\t" + it.path; break;
        case MadeKind::Key: line = "key\t" + hiveName(it.hive) + "\t" + it.path; break;
        case MadeKind::Value: line = "value\t" + hiveName(it.hive) + "\t" + it.path + "\t" + it.name; break;
        case MadeKind::Changed: {
            const RegData before = it.before.value_or(RegData{});
            line = "changed\t" + hiveName(it.hive) + "\t" + it.path + "\t" + it.name + "\t" +
                   std::to_string(before.type) + "\t" + hex(before.bytes);
            break;
        }
        case MadeKind::Profile:
            // The 1 or 0 tells an entry that existed with empty text from one that was absent;
            // both end in an empty last field.
            line = "profile\t" + it.path + "\t" + it.name + "\t" + it.key + "\t" + (it.beforeText ? "1" : "0") + "\t" +
                   it.beforeText.value_or("");
            break;
        }
        out += line + "\r\n";
    }
    return out;
}

std::optional<InstallRecord> InstallRecord::parse(std::string_view text) {
    InstallRecord record;
    bool first = true;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a final line end the rest of the text is the last line, and consuming it ends
        // the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Lines may end in CR LF or in LF alone.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            if (line != kFirstLine) return std::nullopt;
            first = false;
            continue;
        }
        if (line.empty()) continue;
        const auto f = splitTabs(line);
        const KindName* kind = nullptr;
        for (const KindName& k : kKinds)
            if (f[0] == k.name) kind = &k;
        // An unknown kind or a wrong field count rejects the record; the exact count also makes
        // the fixed indexes below valid.
        if (!kind || f.size() != kind->fields + 1) return std::nullopt;
        MadeItem it;
        it.kind = kind->kind;
        switch (it.kind) {
        case MadeKind::Folder:
        case MadeKind::File: it.path = f[1]; break;
        case MadeKind::Key:
        case MadeKind::Value:
        case MadeKind::Changed: {
            const auto hive = parseHive(f[1]);
            if (!hive) return std::nullopt;
            it.hive = *hive;
            it.path = f[2];
            if (it.kind != MadeKind::Key) it.name = f[3];
            if (it.kind == MadeKind::Changed) {
                const auto bytes = unhex(f[5]);
                // Digits only and nine at most: 999999999 fits 32 bits, so stoul below can neither
                // throw nor overflow.
                if (!bytes || f[4].empty() || f[4].find_first_not_of("0123456789") != std::string_view::npos ||
                    f[4].size() > 9)
                    return std::nullopt;
                it.before = RegData{static_cast<uint32_t>(std::stoul(std::string(f[4]))), *bytes};
            }
            break;
        }
        case MadeKind::Profile:
            it.path = f[1];
            it.name = f[2];
            it.key = f[3];
            if (f[4] == "1") it.beforeText = std::string(f[5]);
            else if (f[4] != "0") return std::nullopt;
            break;
        }
        if (it.path.empty()) return std::nullopt;
        record.items.push_back(std::move(it));
    }
    // Still true when the text was empty, so no format line was seen.
    if (first) return std::nullopt;
    return record;
}

void InstallRecord::merge(const InstallRecord& later) {
    // Items appended here are compared too, so duplicates within `later` go in once. If the first
    // run recorded "value" and the second "changed" for the same name, "value" stays, because the
    // name did not exist before the first run.
    for (const MadeItem& it : later.items) {
        bool known = false;
        for (const MadeItem& mine : items) known = known || mine.sameTarget(it);
        if (!known) items.push_back(it);
    }
}

} // namespace lumio::setup
