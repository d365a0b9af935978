// Compares our private-profile engine with Windows' own GetPrivateProfile*A
// on a table of tricky files. Prints one line per disagreement; the exit code
// is the number of disagreements.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "store/profile.h"

namespace {

// The size means something different per kind: a string query reads it as the buffer including the
// terminating zero, a struct query as the exact byte count, and an Int query ignores it, hence the
// 0 in the table. Kind defaults to String, so an entry of three values is a string query.
struct Query {
    const char* section;
    const char* key;
    DWORD size; // buffer size for strings, struct size for structs
    enum Kind { String, Int, Struct } kind = String;
    // Wine accepts a struct value longer than the struct when the first bytes
    // check out; a longer value is damage to us, so ours must refuse it.
    bool oursRefuses = false;
};

// One file's whole text plus the questions to ask of it. The text is written byte for byte, so odd
// line ends and missing brackets reach Windows as typed.
struct Case {
    const char* name;
    std::string text;
    std::vector<Query> queries;
};

// The repeating alphabet makes a value cut or shifted at the wrong place visible, which a run of
// one letter would hide. Of 5000 characters the last is 'h', since 4999 mod 26 is 7.
std::string longValue(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += char('a' + i % 26);
    return s;
}

std::vector<Case> cases() {
    using Q = Query;
    // Sizes are picked around the edges. For abcdef, 4 leaves room for abc and the zero, while 7
    // fits all six characters exactly. In the struct rows the last byte is the low byte of the
    // sum: 01 + AB + FF = 1AB gives AB, so "ok" holds and "sum" is off by one. "short" has a
    // correct sum (01 + AB = AC) but carries two bytes where three are asked for.
    return {
        {"case", "[Header]\r\nMagic=1107313153\r\nClearFirst=0\r\n",
         {{"HEADER", "MAGIC", 260}, {"header", "clearfirst", 260}, {"Header", "Magic", 0, Q::Int}}},
        {"duplicate sections", "[A]\r\nx=1\r\n[B]\r\nz=0\r\n[a]\r\nx=2\r\ny=3\r\n",
         {{"A", "x", 260}, {"A", "y", 260}, {"a", "x", 260}}},
        {"duplicate keys", "[A]\r\nx=1\r\nX=2\r\n", {{"A", "x", 260}}},
        {"missing =", "[A]\r\nnoequals\r\nk=v\r\n=novalue\r\n", {{"A", "noequals", 260}, {"A", "k", 260}}},
        {"spaces around =", "[A]\r\n  key  =  value with spaces  \r\n\tTab\t=\tt\t\r\n",
         {{"A", "key", 260}, {"A", "tab", 260}}},
        {"long line", "[A]\r\nk=" + longValue(5000) + "\r\nnext=1\r\n",
         {{"A", "k", 260}, {"A", "k", 8192}, {"A", "next", 260}}},
        {"truncation", "[A]\r\nk=abcdef\r\nq=\"abcdef\"\r\n",
         {{"A", "k", 4}, {"A", "k", 7}, {"A", "q", 4}, {"A", "q", 7}, {"A", "q", 8}}},
        {"quotes", "[A]\r\nq=\"quoted\"\r\ns='single'\r\nh=\"half\r\nm=\"a\"b\"\r\n",
         {{"A", "q", 260}, {"A", "s", 260}, {"A", "h", 260}, {"A", "m", 260}}},
        {"tilde", "[Bezier]\r\nUsed=1\r\nPath=C:\\PROGRA~1\\LUMIO~1\\X~1.BMP\r\n",
         {{"Bezier", "Path", 260}, {"Bezier", "Used", 0, Q::Int}}},
        {"line ends", "[A]\nlf=1\n[B]\rcr=2\r[C]\r\n\r\n\r\ncrlf=3\r\n",
         {{"A", "lf", 260}, {"B", "cr", 260}, {"C", "crlf", 260}}},
        {"brackets", "[Unclosed\r\nu=1\r\n[Pal]ette]\r\np=2\r\n[Sec] trailing\r\nt=3\r\n",
         {{"Unclosed", "u", 260}, {"Pal]ette", "p", 260}, {"Sec", "t", 260}}},
        {"integers", "[I]\r\nhex=0x1F\r\nneg=-3\r\nmixed=12abc\r\nword=abc\r\nempty=\r\n",
         {{"I", "hex", 0, Q::Int}, {"I", "neg", 0, Q::Int}, {"I", "mixed", 0, Q::Int},
          {"I", "word", 0, Q::Int}, {"I", "empty", 0, Q::Int}, {"I", "missing", 0, Q::Int}}},
        {"struct checksum",
         "[Palette]\r\nok=01ABFFAB\r\nsum=01ABFFAC\r\nshort=01ABAC\r\nlong=01ABFFAB00\r\nlower=01abffab\r\n"
         "nothex=01AGFFAB\r\n",
         {{"Palette", "ok", 3, Q::Struct}, {"Palette", "sum", 3, Q::Struct}, {"Palette", "short", 3, Q::Struct},
          {"Palette", "long", 3, Q::Struct, true}, {"Palette", "lower", 3, Q::Struct},
          {"Palette", "nothex", 3, Q::Struct}, {"Palette", "missing", 3, Q::Struct}}},
    };
}

// A struct query's answer: FALSE, or TRUE followed by the bytes read.
std::string structAnswer(bool ok, const std::vector<uint8_t>& bytes) {
    // The bytes are dropped on failure, so whatever a refused read left in the buffer cannot cause
    // a mismatch.
    if (!ok) return "FALSE";
    std::string s = "TRUE";
    // Each piece is a space, two hex digits and the zero, four characters in all.
    char buf[8];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, " %02X", b);
        s += buf;
    }
    return s;
}

// Every kind of answer becomes a string, so main can compare both engines with one test. It must
// format exactly as queryWindows does, default texts included.
std::string query(const lumio::Profile& p, const Query& q) {
    char buf[64];
    switch (q.kind) {
    case Query::String: return p.getString(q.section, q.key, "(default)", q.size);
    // The default -7 is printed unsigned, as 4294967289, on both sides; a found negative number
    // takes the same form.
    case Query::Int: std::snprintf(buf, sizeof buf, "%u", p.getInt(q.section, q.key, -7)); return buf;
    case Query::Struct: {
        // No separate length is passed: the vector's own size tells getStruct how many bytes are
        // wanted.
        std::vector<uint8_t> out(q.size);
        const bool ok = p.getStruct(q.section, q.key, out);
        return structAnswer(ok, out);
    }
    }
    return {};
}

std::string queryWindows(const std::string& file, const Query& q) {
    char buf[64];
    switch (q.kind) {
    case Query::String: {
        // One byte more than Windows is told about, so the buffer is never empty and a zero
        // follows whatever is written.
        std::vector<char> out(q.size + 1, '\0');
        DWORD n = GetPrivateProfileStringA(q.section, q.key, "(default)", out.data(), q.size, file.c_str());
        // The returned count leaves out the terminating zero, so a truncated value keeps just the
        // characters that fitted: size 4 yields n = 3.
        return std::string(out.data(), n);
    }
    case Query::Int:
        std::snprintf(buf, sizeof buf, "%u", GetPrivateProfileIntA(q.section, q.key, -7, file.c_str()));
        return buf;
    case Query::Struct: {
        std::vector<uint8_t> out(q.size);
        const bool ok = GetPrivateProfileStructA(q.section, q.key, out.data(), q.size, file.c_str()) != FALSE;
        return structAnswer(ok, out);
    }
    }
    return {};
}

bool writeAll(const std::string& path, const std::string& text) {
    // CREATE_ALWAYS empties the file left by the previous case. Sharing is off, so the handle must
    // be closed before the profile functions open the same path.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD n = 0;
    // A short write counts as failure, since Windows would then be asked about a different text
    // than ours.
    bool ok = WriteFile(h, text.data(), DWORD(text.size()), &n, nullptr) && n == text.size();
    CloseHandle(h);
    return ok;
}

// For the printed report only; the comparison uses the full strings. A 5000-character value shows
// its first 60 and "...(5000)".
std::string shorten(std::string s) { return s.size() > 60 ? s.substr(0, 60) + "...(" + std::to_string(s.size()) + ")" : s; }

} // namespace

int main() {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    // GetTempPathA ends its result with a backslash, so the name can be appended directly.
    const std::string file = std::string(tmp) + "lumio_profile_check.ini";
    int mismatches = 0, checks = 0;
    for (const Case& c : cases()) {
        if (!writeAll(file, c.text)) {
            std::printf("cannot write %s\n", file.c_str());
            // Cannot be mistaken for a count of mismatches, as the table and the final file check
            // make 45 checks in total.
            return 100;
        }
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str()); // drop any cached copy
        const lumio::Profile ours = lumio::Profile::parse(c.text);
        for (const Query& q : c.queries) {
            ++checks;
            std::string a = query(ours, q), b = queryWindows(file, q);
            // Where ours must refuse, Windows' answer is ignored and anything but FALSE from ours
            // is a mismatch.
            if (q.oursRefuses ? a != "FALSE" : a != b) {
                ++mismatches;
                std::printf("MISMATCH %s [%s] %s (%lu): ours '%s' windows '%s'\n", c.name, q.section, q.key,
                            q.size, shorten(a).c_str(), shorten(b).c_str());
            }
        }
    }
    // Reading what Windows writes: a file assembled as a display file is.
    DeleteFileA(file.c_str());
    WritePrivateProfileStringA("Header", "Magic", "1107313153", file.c_str());
    // Entries are separated by zeros and the list ends with two; the literal's own terminator
    // supplies the second.
    WritePrivateProfileSectionA("Bezier", "Used=1\0Path=C:\\A~1.BMP\0Speed=0 5 1 10 0\0", file.c_str());
    WritePrivateProfileSectionA("Palette", "RedEffect=0\0GreenEffect=0\0BlueEffect=0\0", file.c_str());
    // Writing a section replaces its whole content, so Path and Speed must vanish while the
    // section keeps its place.
    WritePrivateProfileSectionA("Bezier", "Used=1\0", file.c_str());
    const uint8_t bytes[3] = {1, 0xAB, 0xFF};
    WritePrivateProfileStructA("Palette", "Custom0", (void*)bytes, 3, file.c_str());
    WritePrivateProfileStringA("Header", "ClearFirst", "1", file.c_str());
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
    // The same writes in the same order as above. Order matters because the texts are compared
    // whole, so a section or key in another position is a mismatch.
    lumio::Profile mine;
    mine.setString("Header", "Magic", "1107313153");
    mine.setSection("Bezier", {{"Used", "1"}, {"Path", "C:\\A~1.BMP"}, {"Speed", "0 5 1 10 0"}});
    mine.setSection("Palette", {{"RedEffect", "0"}, {"GreenEffect", "0"}, {"BlueEffect", "0"}});
    mine.setSection("Bezier", {{"Used", "1"}});
    mine.setStruct("Palette", "Custom0", bytes);
    mine.setString("Header", "ClearFirst", "1");
    lumio::Profile theirs;
    ++checks;
    if (!theirs.load(file) || theirs.text() != mine.text()) {
        ++mismatches;
        std::printf("MISMATCH written file:\n--- ours\n%s--- windows\n%s", mine.text().c_str(),
                    theirs.text().c_str());
    }
    DeleteFileA(file.c_str());
    std::printf("%d checks, %d mismatches\n", checks, mismatches);
    return mismatches;
}
