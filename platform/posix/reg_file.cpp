/*
 * Translates between registry export text and a settings tree, in both directions. Reading turns
 * the bytes into 8-bit text, cuts that into lines and walks them once, carrying the current root
 * and key: a key line sets or removes a key, and the value lines after it are stored under that
 * key. Writing dumps each root and prints its keys and values. The two halves mirror each other in
 * escapes, byte order and line wrapping, so a change to the form of one needs the matching change
 * in the other. Nothing is kept between calls; the tree passed in holds the whole result.
 */
#include "platform/posix/reg_file.h"

#include <cstdio>

#include "base/strings.h"

namespace lumio {
namespace {

// The lead byte tells the length and each following byte carries six bits. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// UTF-16LE to UTF-8; a lone surrogate becomes U+FFFD, an odd last byte is dropped.
std::string utf16ToUtf8(std::string_view b) {
    std::string out;
    out.reserve(b.size() / 2);
    for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
        uint32_t u = uint8_t(b[i]) | uint32_t(uint8_t(b[i + 1])) << 8;
        // A high surrogate is joined only when a complete second unit follows. D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = U+1F600. If the next unit is not a low surrogate, only
        // the high one is consumed and the next is decoded on its own.
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < b.size()) {
            uint32_t lo = uint8_t(b[i + 2]) | uint32_t(uint8_t(b[i + 3])) << 8;
            if (lo >= 0xDC00 && lo < 0xE000) {
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                // Together with the loop's own step this passes over both units of the pair.
                i += 2;
                continue;
            }
        }
        if (u >= 0xD800 && u < 0xE000) u = 0xFFFD;
        appendUtf8(out, u);
    }
    return out;
}

// The carriage return is dropped only at the end, where splitting at the line feed leaves it. The
// result is a view into the caller's text and lives no longer than that text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// On false `root` keeps its old value, so the caller must not go on to use it for the rejected
// key.
bool parseRoot(std::string_view name, RegRoot& root) {
    if (equalsNoCase(name, "HKEY_CURRENT_USER") || equalsNoCase(name, "HKCU")) root = RegRoot::CurrentUser;
    else if (equalsNoCase(name, "HKEY_LOCAL_MACHINE") || equalsNoCase(name, "HKLM")) root = RegRoot::LocalMachine;
    else if (equalsNoCase(name, "HKEY_CLASSES_ROOT") || equalsNoCase(name, "HKCR")) root = RegRoot::ClassesRoot;
    else return false;
    return true;
}

// A quoted string with \\ and \" escapes starting at s[0] == '"'. Answers the
// characters consumed, 0 when unterminated.
std::size_t parseQuoted(std::string_view s, std::string& out) {
    out.clear();
    for (std::size_t i = 1; i < s.size(); ++i) {
        // Whatever follows a backslash is taken literally, so \n gives the letter n, not a line
        // break. An escaped quote is consumed here and so cannot end the string.
        if (s[i] == '\\' && i + 1 < s.size()) {
            out += s[++i];
        } else if (s[i] == '"') {
            return i + 1;
        } else {
            out += s[i];
        }
    }
    return 0;
}

// Reads comma-separated bytes: "1,02," gives 01 02. Empty input succeeds with no bytes, which is
// how a zero-length value is written, but an empty place between two commas fails. After a failure
// `out` may hold the bytes read so far.
bool parseHexBytes(std::string_view s, std::vector<uint8_t>& out) {
    out.clear();
    s = trim(s);
    if (s.empty()) return true;
    std::size_t i = 0;
    while (true) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        int hi = i < s.size() ? hexDigitValue(s[i]) : -1;
        int lo = i + 1 < s.size() ? hexDigitValue(s[i + 1]) : -1;
        if (hi < 0) return false;
        if (lo < 0) { // a single digit, as in "hex:0"
            out.push_back(uint8_t(hi));
            i += 1;
        } else {
            out.push_back(uint8_t(hi << 4 | lo));
            i += 2;
        }
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i == s.size()) return true;
        if (s[i] != ',') return false;
        ++i;
        if (i == s.size()) return true; // trailing comma
    }
}

bool isStringType(uint32_t t) { return t == kRegSz || t == kRegExpandSz || t == kRegMultiSz; }

} // namespace

void parseRegFile(std::string_view bytes, MemorySettingsStore& into, std::vector<std::string>& warnings) {
    std::string text;
    // Remembers that the input was UTF-16, because string data given as hex bytes is then UTF-16
    // too and needs its own conversion further down.
    bool wide = false;
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
        text = utf16ToUtf8(bytes.substr(2));
        wide = true;
    } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        text = std::string(bytes.substr(3));
    } else {
        text = std::string(bytes);
    }

    // The lines are views into `text`, which must stay unchanged until the walk is over.
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(std::string_view(text).substr(start, end - start));
        start = end + 1;
    }

    auto warn = [&](std::size_t lineNo, std::string_view what) {
        warnings.push_back("line " + std::to_string(lineNo + 1) + ": " + std::string(what));
    };

    bool sawHeader = false, haveKey = false;
    RegRoot root = RegRoot::CurrentUser;
    std::string keyPath;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        std::string_view line = trim(lines[n]);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        // Only the first line that is neither blank nor a comment is tested as the header. If it
        // is something else, it is warned about and then still handled as a normal line, so a file
        // that starts directly with a key loses nothing.
        if (!sawHeader) {
            sawHeader = true;
            if (line == "REGEDIT4" || line == "Windows Registry Editor Version 5.00") continue;
            warn(n, "no REGEDIT4 header");
        }
        if (line.front() == '[') {
            // Cleared before any check, so values below a rejected or removed key are skipped with
            // a warning instead of landing in the key before it.
            haveKey = false;
            // A lone "[" fails here too, so the line has at least two characters when both
            // brackets are cut off below.
            if (line.back() != ']') {
                warn(n, "key line without ']'");
                continue;
            }
            std::string_view inner = line.substr(1, line.size() - 2);
            bool remove = !inner.empty() && inner.front() == '-';
            if (remove) inner.remove_prefix(1);
            std::size_t slash = inner.find('\\');
            std::string_view rootName = inner.substr(0, slash);
            std::string_view path = slash == std::string_view::npos ? std::string_view{} : inner.substr(slash + 1);
            if (!parseRoot(rootName, root)) {
                warn(n, "unknown root");
                continue;
            }
            keyPath = std::string(path);
            if (remove) {
                // A path without any key name would mean the root itself, so it is refused.
                if (!splitKeyPath(keyPath).empty()) into.removeTree(root, keyPath);
                else warn(n, "refusing to delete a whole root");
                continue;
            }
            if (splitKeyPath(keyPath).size() > kMaxKeyDepth) {
                warn(n, "key nested deeper than " + std::to_string(kMaxKeyDepth) + " levels");
                continue;
            }
            if (into.createKey(root, keyPath) != kRegOk) {
                warn(n, "key name with a control character");
                continue;
            }
            haveKey = true;
            continue;
        }
        if (!haveKey) {
            warn(n, "value outside a key");
            continue;
        }
        // The name stays empty for '@', the key's default value; appendValue turns an empty name
        // back into '@'.
        std::string name;
        std::size_t used;
        if (line.front() == '@') {
            used = 1;
        } else if (line.front() == '"') {
            used = parseQuoted(line, name);
            if (used == 0) {
                warn(n, "unterminated value name");
                continue;
            }
        } else {
            warn(n, "not a key or value line");
            continue;
        }
        std::string_view rest = trim(line.substr(used));
        if (rest.empty() || rest.front() != '=') {
            warn(n, "value without '='");
            continue;
        }
        rest = trim(rest.substr(1));
        // The result is ignored, so deleting a value that is not there gives no warning.
        if (rest == "-") {
            into.deleteValue(root, keyPath, name);
            continue;
        }
        RegValue v;
        if (!rest.empty() && rest.front() == '"') {
            std::string s;
            std::size_t q = parseQuoted(rest, s);
            if (q == 0 || !trim(rest.substr(q)).empty()) {
                warn(n, "bad string data");
                continue;
            }
            // String data is stored with its terminating zero: "ab" becomes 61 62 00.
            v.type = kRegSz;
            v.data.assign(s.begin(), s.end());
            v.data.push_back(0);
        } else if (rest.size() > 6 && equalsNoCase(rest.substr(0, 6), "dword:")) {
            std::string_view digits = trim(rest.substr(6));
            uint32_t u = 0;
            // Eight digits fill 32 bits; more would push the first ones out of `u`.
            bool ok = !digits.empty() && digits.size() <= 8;
            for (char c : digits) {
                int d = hexDigitValue(c);
                if (d < 0) ok = false;
                u = u << 4 | uint32_t(d < 0 ? 0 : d);
            }
            if (!ok) {
                warn(n, "bad dword data");
                continue;
            }
            v.type = kRegDword;
            // Stored low byte first: "dword:1a" becomes 1a 00 00 00.
            v.data = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
        } else if (rest.size() >= 4 && equalsNoCase(rest.substr(0, 3), "hex")) {
            std::string_view after = rest.substr(3);
            v.type = kRegBinary;
            if (after.front() == '(') {
                std::size_t close = after.find(')');
                uint32_t t = 0;
                // The parenthesis is at index 0, so this asks for one to eight digits. In
                // "hex(7):" it closes at index 2 and the type is 7.
                bool ok = close != std::string_view::npos && close > 1 && close <= 9;
                for (std::size_t i = 1; ok && i < close; ++i) {
                    int d = hexDigitValue(after[i]);
                    if (d < 0) ok = false;
                    else t = t << 4 | uint32_t(d);
                }
                if (!ok) {
                    warn(n, "bad hex type");
                    continue;
                }
                v.type = t;
                after = after.substr(close + 1);
            }
            if (after.empty() || after.front() != ':') {
                warn(n, "bad hex data");
                continue;
            }
            // A copy, because continuation lines are appended to it.
            std::string data(after.substr(1));
            // regedit wraps long data: a trailing backslash continues the line.
            // The pieces are appended in place, so a long value costs its length.
            while (n + 1 < lines.size()) {
                while (!data.empty() && (data.back() == ' ' || data.back() == '\t' || data.back() == '\r'))
                    data.pop_back();
                if (data.empty() || data.back() != '\\') break;
                data.pop_back();
                // Moving `n` on keeps the outer loop from reading the continuation as a line of
                // its own; a later warning therefore names the last line taken. "01,\" followed by
                // "  02" becomes "01,02". A backslash on the file's last line has nothing to join,
                // stays in the data and makes the hex parser reject the value.
                data += trim(lines[++n]);
            }
            if (!parseHexBytes(data, v.data)) {
                warn(n, "bad hex data");
                continue;
            }
            // Brings these strings to the same UTF-8 form as quoted ones: 61 00 62 00 00 00
            // becomes 61 62 00. Other types keep their bytes.
            if (wide && isStringType(v.type)) {
                std::string s = utf16ToUtf8(std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size()));
                v.data.assign(s.begin(), s.end());
            }
        } else {
            warn(n, "unknown data form");
            continue;
        }
        if (into.setValue(root, keyPath, name, v.type, v.data) != kRegOk)
            warn(n, "value name with a control character");
    }
}

namespace {

// The inverse of parseQuoted: C:\a is written as "C:\\a".
void appendQuoted(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
}

// A REG_SZ that is plain text with exactly one terminating zero and no
// control character can be written as a quoted string; anything else goes
// out as hex(1), which regedit reads back as the same string.
bool plainString(const RegValue& v) {
    if (v.type != kRegSz || v.data.empty() || v.data.back() != 0) return false;
    // The final zero is left out of the test. A line break has to be kept out of the quoted form,
    // since the reader would cut the line there.
    return !hasControlCharacter(std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size() - 1));
}

void appendValue(std::string& out, const std::string& name, const RegValue& v) {
    std::size_t lineStart = out.size();
    if (name.empty()) out += '@';
    else appendQuoted(out, name);
    out += '=';
    if (plainString(v)) {
        appendQuoted(out, std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size() - 1));
    } else if (v.type == kRegDword && v.data.size() == 4) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x",
                      unsigned(v.data[0] | v.data[1] << 8 | v.data[2] << 16 | unsigned(v.data[3]) << 24));
        out += buf;
    } else {
        char buf[16];
        if (v.type == kRegBinary) out += "hex:";
        else {
            std::snprintf(buf, sizeof buf, "hex(%x):", unsigned(v.type));
            out += buf;
        }
        for (std::size_t i = 0; i < v.data.size(); ++i) {
            std::snprintf(buf, sizeof buf, "%02x", v.data[i]);
            out += buf;
            if (i + 1 < v.data.size()) {
                out += ',';
                // Wraps only after a comma with another byte to come, as the reader joins the
                // pieces directly. With a short name a line ends at 77 to 79 characters plus the
                // backslash.
                if (out.size() - lineStart > 76) {
                    out += "\\\r\n  ";
                    // The two spaces of indent count towards the new line's length.
                    lineStart = out.size() - 2;
                }
            }
        }
    }
    out += "\r\n";
}

} // namespace

std::string formatRegFile(MemorySettingsStore& tree) {
    // Written without a byte-order mark, so parseRegFile takes the 8-bit path and leaves the UTF-8
    // strings alone.
    std::string out = "REGEDIT4\r\n";
    for (RegRoot root : {RegRoot::CurrentUser, RegRoot::LocalMachine, RegRoot::ClassesRoot}) {
        auto keys = tree.dump(root);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto& k = keys[i];
            // Looks only at the next entry. The backslash test tells the subkey "A\B" from the
            // sibling "AB", and the length test keeps that index in range. When a subkey is not
            // listed right after its parent, the empty parent is simply written as well.
            bool hasChild = i + 1 < keys.size() && keys[i + 1].path.size() > k.path.size() &&
                            keys[i + 1].path.compare(0, k.path.size(), k.path) == 0 &&
                            keys[i + 1].path[k.path.size()] == '\\';
            if (k.values.empty() && hasChild) continue; // implied by its subkeys
            out += "\r\n[";
            out += regRootName(root);
            out += '\\';
            out += k.path;
            out += "]\r\n";
            for (const auto& [name, value] : k.values) appendValue(out, name, value);
        }
    }
    out += "\r\n";
    return out;
}

} // namespace lumio
