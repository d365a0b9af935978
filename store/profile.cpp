/*
 * Holds an INI-style text in memory and answers lookups and edits on it. parse splits the text
 * into sections and entries kept in file order, and text writes them out again without the blank
 * lines. Two indexes keyed by upper-cased names run beside them: sectionIndex_ gives the positions
 * of a name's sections, and keyIndex_ has one map per section. addSection, addEntry and
 * clearEntries keep these in step, so changes to the lists go through them. Where a name repeats,
 * lookups take the first.
 */
#include "store/profile.h"

#include <algorithm>

#include "base/strings.h"
#include "platform/files.h"

namespace lumio {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\x1a';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// A name or value as written: blanks at its ends dropped and ended by its
// first control character, so it stays on its line and reads back the same.
std::string written(std::string_view s) {
    // Trimming first keeps a leading tab or line break from ending the text at once; the second
    // trim drops blanks that stood before the control character.
    s = trim(s);
    const auto end = std::find_if(s.begin(), s.end(), isControlCharacter);
    return std::string(trim(s.substr(0, static_cast<std::size_t>(end - s.begin()))));
}

// Stored names are indexed as they stand; a name asked for loses its blanks first.
std::string lookupName(std::string_view name) { return toUpperAscii(trim(name)); }

} // namespace

void Profile::addSection(std::string name, bool header) {
    // The position is taken before the push, so it is that of the new section; keyIndex_ grows
    // along with sections_ and shares its numbering.
    sectionIndex_[toUpperAscii(name)].push_back(sections_.size());
    keyIndex_.emplace_back();
    sections_.push_back({std::move(name), header, {}});
}

void Profile::addEntry(std::size_t section, Entry entry) {
    // The first entry of a name is the one that counts.
    keyIndex_[section].emplace(toUpperAscii(entry.name), sections_[section].entries.size());
    sections_[section].entries.push_back(std::move(entry));
}

void Profile::clearEntries(std::size_t section) {
    sections_[section].entries.clear();
    keyIndex_[section].clear();
}

Profile Profile::parse(std::string_view text) {
    Profile p;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Section 0 takes the lines before the first header, so addEntry below has a section from the
    // start.
    p.addSection("", false);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(text.substr(pos, end - pos));
        // Between the CR and LF of one line end the next round finds an empty line, which is
        // skipped.
        pos = end + 1;
        if (line.empty()) continue;
        if (line.front() == '[') {
            // The last bracket counts: "[a]b] c" opens the section "a]b" and drops the rest of the
            // line.
            std::size_t close = line.rfind(']');
            if (close != std::string_view::npos && close > 0) {
                p.addSection(std::string(line.substr(1, close - 1)), true);
                continue;
            }
            // No closing bracket: an ordinary line, as Windows reads it.
        }
        Entry e;
        // The first = splits, so a=b=c has the value b=c. A line without one gets no value at all,
        // unlike a=, whose value is empty; find and text tell the two apart.
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            e.name = std::string(line);
        } else {
            e.name = std::string(trim(line.substr(0, eq)));
            e.value = std::string(trim(line.substr(eq + 1)));
        }
        p.addEntry(p.sections_.size() - 1, std::move(e));
    }
    return p;
}

std::string Profile::text() const {
    std::string out;
    // A leading byte-order mark is dropped when reading; one that belongs to
    // the first line's text is kept by writing a mark in front of it.
    if (!sections_.empty() && !sections_[0].header && !sections_[0].entries.empty() &&
        sections_[0].entries[0].name.starts_with("\xEF\xBB\xBF"))
        out = "\xEF\xBB\xBF";
    for (const Section& s : sections_) {
        if (s.header) {
            out += '[';
            out += s.name;
            out += "]\r\n";
        }
        for (const Entry& e : s.entries) {
            out += e.name;
            if (e.value) {
                out += '=';
                out += *e.value;
            }
            out += "\r\n";
        }
    }
    return out;
}

bool Profile::load(const std::string& path) {
    // A file that cannot be read leaves an empty profile, not the earlier contents.
    auto bytes = readFile(path);
    *this = parse(bytes ? std::string_view(*bytes) : std::string_view{});
    return bytes.has_value();
}

bool Profile::save(const std::string& path) const { return writeFileAtomic(path, text()); }

// The pointer leads into sections_, so it must not be used after an addSection.
const Profile::Section* Profile::firstSection(std::string_view name) const {
    auto it = sectionIndex_.find(lookupName(name));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second.front()];
}

std::size_t Profile::sectionForWrite(std::string_view name) {
    if (const Section* s = firstSection(name)) return static_cast<std::size_t>(s - sections_.data());
    addSection(written(name), true);
    return sections_.size() - 1;
}

bool Profile::hasSection(std::string_view section) const { return firstSection(section) != nullptr; }

const Profile::Entry* Profile::firstEntry(std::size_t section, std::string_view key) const {
    const auto& keys = keyIndex_[section];
    auto it = keys.find(lookupName(key));
    return it == keys.end() ? nullptr : &sections_[section].entries[it->second];
}

const std::string* Profile::find(std::string_view section, std::string_view key) const {
    const Section* s = firstSection(section);
    if (!s) return nullptr;
    const Entry* e = firstEntry(static_cast<std::size_t>(s - sections_.data()), key);
    // A key without = counts as missing here, so getString takes its default.
    return e && e->value ? &*e->value : nullptr;
}

std::string Profile::getString(std::string_view section, std::string_view key, std::string_view def,
                               std::size_t size) const {
    // The size counts a terminator as a Windows buffer does, so at most size - 1 characters come
    // back: a quoted "abc" gives abc with size 10 and ab with size 3. A default loses its quotes
    // as well.
    if (size == 0) return {};
    const std::string* found = find(section, key);
    std::string_view v = found ? std::string_view(*found) : trim(def);
    bool quoted = v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
    if (quoted) v.remove_prefix(1);
    std::string out(v.substr(0, size - 1));
    // The closing quote goes only when the whole value fitted, as Windows does it.
    if (quoted && size >= v.size() && !out.empty()) out.pop_back();
    return out;
}

// Text that is present but has no leading number gives 0, not def. 0x1F gives 31, 12abc gives 12,
// -5 gives 4294967291, and larger numbers wrap at 32 bits.
uint32_t Profile::getInt(std::string_view section, std::string_view key, int32_t def) const {
    // Windows reads the value through a 30-character buffer.
    std::string s = getString(section, key, "", 30);
    if (s.empty()) return static_cast<uint32_t>(def);
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    uint32_t base = 10;
    if (i + 1 < s.size() && s[i] == '0') {
        char x = s[i + 1];
        if (x == 'x' || x == 'X') base = 16;
        else if (x == 'o' || x == 'O') base = 8;
        else if (x == 'b' || x == 'B') base = 2;
        if (base != 10) i += 2;
    }
    uint32_t v = 0;
    for (; i < s.size(); ++i) {
        int d = hexDigitValue(s[i]);
        if (d < 0 || uint32_t(d) >= base) break;
        v = v * base + uint32_t(d);
    }
    return negative ? 0u - v : v;
}

// The text holds two hex digits per byte and a last pair with the low byte of their sum: 01FF00 is
// 1 and 255, whose sum 256 leaves 00. Bytes are gathered aside, so out is untouched when a digit
// or the sum is wrong.
bool Profile::getStruct(std::string_view section, std::string_view key, std::span<uint8_t> out) const {
    const std::string* v = find(section, key);
    if (!v || v->size() != out.size() * 2 + 2) return false;
    uint32_t sum = 0;
    std::vector<uint8_t> bytes(out.size());
    for (std::size_t i = 0; i <= out.size(); ++i) {
        int hi = hexDigitValue((*v)[2 * i]), lo = hexDigitValue((*v)[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        uint8_t b = uint8_t(hi << 4 | lo);
        if (i == out.size()) {
            if (b != (sum & 0xFF)) return false;
        } else {
            bytes[i] = b;
            sum += b;
        }
    }
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return true;
}

void Profile::setString(std::string_view section, std::string_view key, std::string_view value) {
    const std::size_t at = sectionForWrite(section);
    const std::string name = written(key);
    // Changes the first entry of that name in place and leaves later duplicates; a new name goes
    // to the end of the section.
    auto it = keyIndex_[at].find(toUpperAscii(name));
    if (it != keyIndex_[at].end()) sections_[at].entries[it->second].value = written(value);
    else addEntry(at, {name, written(value)});
}

// Gives the form getStruct reads: 16 and 32 become 102030, with 30 as the sum's low byte.
std::string encodeProfileStruct(std::span<const uint8_t> bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2 + 2);
    uint32_t sum = 0;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
        sum += b;
    }
    out += digits[(sum >> 4) & 15];
    out += digits[sum & 15];
    return out;
}

void Profile::setStruct(std::string_view section, std::string_view key, std::span<const uint8_t> bytes) {
    setString(section, key, encodeProfileStruct(bytes));
}

void Profile::setSection(std::string_view section, const std::vector<std::pair<std::string, std::string>>& lines) {
    // Sections of this name are emptied wherever they stand, not just the first, so old entries do
    // not survive in a repeat. Their headers stay, and lines before the first header are not
    // cleared. The new lines then go to the first section of the name.
    if (auto it = sectionIndex_.find(lookupName(section)); it != sectionIndex_.end())
        for (std::size_t at : it->second)
            if (sections_[at].header) clearEntries(at);
    const std::size_t target = sectionForWrite(section);
    // Whole-section writes keep duplicate keys, as Windows keeps them.
    for (const auto& [key, value] : lines) addEntry(target, {written(key), written(value)});
}

} // namespace lumio
