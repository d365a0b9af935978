// Stands in for the sound publisher (the companion player) in the Wine tests:
// maps the shared block by its name with its own idea of the layout, writes
// levels, bands, track texts and requests, and can hold the block open.
//   publisher [--version N] [--levels L R] [--bands V] [--track A B C]
//             [--running N] [--request NAME] [--display NAME] [--signal] [--dump] [--hold MS [--until FILE]]
//             [--watch NAME MS]
// Prints "ready" once everything is written; --display overwrites the name
// of the display the savers last loaded (a mark to see the next load by);
// --dump prints the fields the
// tests check. --hold keeps the block mapped for MS ms, or less when FILE
// appears. --watch follows the block for up to MS ms, every millisecond, and
// prints "request=T loaded=T": the milliseconds until the reload request was
// first seen set and until the savers' display name became NAME (-1: never).
// Exit 1 when the block cannot be mapped.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr DWORD kBytes = 5206;
constexpr const char* kSection = "LUMAURLSharedFileMappingQXZW";
constexpr const char* kEvent = "QXZWNewFrameEvent";

struct Request {
    const char* name;
    std::size_t offset;
};
// Offsets as the publisher's side of the block documents them.
constexpr Request kRequests[] = {
    {"restart", 1038},   {"save", 1042},       {"companionexit", 1056}, {"reload", 1060},
    {"external", 1064},  {"capturefull", 1068}, {"wallpaper", 1072},    {"capture", 1076},
};

uint8_t* g_block = nullptr;

template <typename T>
void put(std::size_t off, T v) { std::memcpy(g_block + off, &v, sizeof v); }
template <typename T>
T get(std::size_t off) {
    T v;
    std::memcpy(&v, g_block + off, sizeof v);
    return v;
}
void putText(std::size_t off, const char* text) {
    std::memset(g_block + off, 0, 64);
    std::strncpy(reinterpret_cast<char*>(g_block + off), text, 63);
}
std::string text(std::size_t off, std::size_t cap) {
    const char* p = reinterpret_cast<const char*>(g_block + off);
    return std::string(p, strnlen(p, cap));
}

} // namespace

int main(int argc, char** argv) {
    int32_t version = 14;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--version")) version = std::atoi(argv[i + 1]);

    HANDLE section = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBytes, kSection);
    if (!section) return 1;
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    g_block = static_cast<uint8_t*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, kBytes));
    if (!g_block) return 1;
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, kEvent);
    if (!existed) {
        put<int32_t>(0, static_cast<int32_t>(kBytes));
        put<int32_t>(4, version);
    }
    put<uint16_t>(444, 3); // the companion's own version pair
    put<uint16_t>(446, 7);

    bool dump = false, signal = false;
    DWORD holdMs = 0;
    const char* until = nullptr;
    const char* watchName = nullptr;
    DWORD watchMs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto more = [&](int n) { return i + n < argc; };
        if (a == "--version" && more(1)) {
            ++i;
        } else if (a == "--levels" && more(2)) {
            put<float>(12, static_cast<float>(std::atof(argv[i + 1])));
            put<float>(16, static_cast<float>(std::atof(argv[i + 2])));
            put<float>(20, 1.0f);
            put<uint32_t>(24, 1);
            i += 2;
        } else if (a == "--bands" && more(1)) {
            const float v = static_cast<float>(std::atof(argv[++i]));
            put<float>(32, 1.0f);
            for (int b = 0; b < 16; ++b) {
                put<float>(100 + 4 * b, v);
                put<float>(164 + 4 * b, v);
            }
        } else if (a == "--track" && more(3)) {
            putText(240, argv[i + 1]);
            putText(304, argv[i + 2]);
            putText(368, argv[i + 3]);
            put<int32_t>(432, get<int32_t>(432) + 1);
            i += 3;
        } else if (a == "--running" && more(1)) {
            put<int32_t>(770, std::atoi(argv[++i]));
        } else if (a == "--request" && more(1)) {
            const std::string name = argv[++i];
            bool known = false;
            for (const Request& r : kRequests)
                if (name == r.name) {
                    put<int32_t>(r.offset, 1);
                    known = true;
                }
            if (!known) return 2;
        } else if (a == "--display" && more(1)) {
            putText(778, argv[++i]);
        } else if (a == "--signal") {
            signal = true;
        } else if (a == "--dump") {
            dump = true;
        } else if (a == "--until" && more(1)) {
            until = argv[++i];
        } else if (a == "--watch" && more(2)) {
            watchName = argv[++i];
            watchMs = static_cast<DWORD>(std::strtoul(argv[++i], nullptr, 10));
        } else if (a == "--hold" && more(1)) {
            holdMs = static_cast<DWORD>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            return 2;
        }
    }
    if (signal && event) SetEvent(event);
    if (dump) {
        std::printf("existed=%d size=%d version=%d saver=%u.%u levels=%g,%g bands=%g running=%d "
                    "track=%s|%s|%s trackId=%d saverCount=%d stepLevel=%d fullScreenCount=%d\n",
                    existed ? 1 : 0, get<int32_t>(0), get<int32_t>(4), get<uint16_t>(448), get<uint16_t>(450),
                    static_cast<double>(get<float>(12)), static_cast<double>(get<float>(16)),
                    static_cast<double>(get<float>(100)), get<int32_t>(770), text(240, 64).c_str(),
                    text(304, 64).c_str(), text(368, 64).c_str(), get<int32_t>(432), get<int32_t>(472),
                    get<int32_t>(28), get<int32_t>(492));
        std::printf("paletteUsesSound=%d modulesUseSound=%d\n", get<int32_t>(476), get<int32_t>(480));
        std::printf("blockUserCount=%d\n", get<int32_t>(774));
        std::printf("displayName=%s\n", text(778, 260).c_str());
        for (const Request& r : kRequests) std::printf("%s=%d\n", r.name, get<int32_t>(r.offset));
    }
    std::printf("ready\n");
    std::fflush(stdout);
    if (watchName) {
        long requestAt = -1, loadedAt = -1;
        const DWORD start = GetTickCount();
        for (DWORD now = 0; now < watchMs && loadedAt < 0; now = GetTickCount() - start) {
            if (requestAt < 0 && get<int32_t>(1060) != 0) requestAt = static_cast<long>(now);
            if (text(778, 260) == watchName) loadedAt = static_cast<long>(now);
            Sleep(1);
        }
        std::printf("request=%ld loaded=%ld\n", requestAt, loadedAt);
        std::fflush(stdout);
    }
    for (DWORD waited = 0; waited < holdMs; waited += 50) {
        if (until && GetFileAttributesA(until) != INVALID_FILE_ATTRIBUTES) break;
        Sleep(50);
    }
    if (event) CloseHandle(event);
    UnmapViewOfFile(g_block);
    CloseHandle(section);
    return 0;
}
