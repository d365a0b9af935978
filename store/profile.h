#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lumio {

// Private-profile (INI) files as Windows reads and writes them, so a display
// file means the same and is written byte for byte the same on every system:
// - lines end at CR or LF; leading and trailing blanks are dropped; "[name]"
//   opens a section (up to the last ']'); a line without '=' is a key with no
//   value; blanks around '=' are not part of the name or the value;
// - section and key names are compared without regard to case; of duplicate
//   sections and keys the first one counts;
// - values hold any character but line ends ("~" included) and a value in
//   matching quotes is read without them;
// - a struct is two upper-case hex digits per byte followed by the low 8 bits
//   of the byte sum as two more digits;
// - saving writes "[name]" and "key=value" lines with CR LF, no blank lines.
// The whole file lives in memory; `save` replaces the file atomically.
// Sections and keys are found through an index of their upper-case names,
// so reading a file with many of them costs its length, not its square.
class Profile {
public:
    struct Entry {
        std::string name;
        std::optional<std::string> value; // none: the line had no '='
    };
    struct Section {
        std::string name;
        bool header = true; // false for lines before the first section
        std::vector<Entry> entries;
    };

    static Profile parse(std::string_view text);
    std::string text() const;

    // Loads a file; a missing or unreadable file gives an empty profile and false.
    bool load(const std::string& path);
    bool save(const std::string& path) const;

    bool hasSection(std::string_view section) const;
    // The raw value, or nothing when the key is missing or has no '='.
    const std::string* find(std::string_view section, std::string_view key) const;
    // As GetPrivateProfileString with a buffer of `size` characters: at most
    // size - 1 of them, quotes stripped, `def` when the key has no value.
    std::string getString(std::string_view section, std::string_view key, std::string_view def,
                          std::size_t size) const;
    // As GetPrivateProfileInt: decimal, "0x" hex, "0o" octal or "0b" binary
    // digits after an optional sign, wrapping at 32 bits; `def` when empty.
    uint32_t getInt(std::string_view section, std::string_view key, int32_t def) const;
    // As GetPrivateProfileStruct: false unless the value has exactly the
    // length of `out` in hex digits and its checksum matches.
    bool getStruct(std::string_view section, std::string_view key, std::span<uint8_t> out) const;

    // Writes one value into the first section of that name (created at the
    // end when missing). Blanks at the ends of the value are dropped (they
    // would not read back) and a control character ends it (a line end
    // first of all), so no value can open sections of its own; names alike.
    void setString(std::string_view section, std::string_view key, std::string_view value);
    void setStruct(std::string_view section, std::string_view key, std::span<const uint8_t> bytes);
    // Replaces the whole content of a section by these lines (as
    // WritePrivateProfileSection): every section of that name is emptied and
    // the lines go into the first.
    void setSection(std::string_view section, const std::vector<std::pair<std::string, std::string>>& lines);

    const std::vector<Section>& sections() const { return sections_; }

private:
    const Section* firstSection(std::string_view name) const;
    std::size_t sectionForWrite(std::string_view name); // its position
    void addSection(std::string name, bool header);
    void addEntry(std::size_t section, Entry entry);
    void clearEntries(std::size_t section);
    const Entry* firstEntry(std::size_t section, std::string_view key) const;

    std::vector<Section> sections_;
    // Upper-case section name -> positions of the sections of that name, in
    // order; per section, upper-case key -> position of the first entry.
    std::unordered_map<std::string, std::vector<std::size_t>> sectionIndex_;
    std::vector<std::unordered_map<std::string, std::size_t>> keyIndex_;
};

// Two upper-case hex digits per byte, then the byte sum's low 8 bits.
std::string encodeProfileStruct(std::span<const uint8_t> bytes);

} // namespace lumio
