// What a screen saver costs while it runs, seen from outside the program:
//
//   screen_watch [--seconds N] [--warmup N] [--server-pid PID] -- COMMAND [ARG ...]
//
// Starts COMMAND on the X display named by DISPLAY and reports, on one line:
//   first_picture_ms  from the start to the first screen update with a pixel
//                     that is not black (looked for every 5 ms during the
//                     warm-up; -1 when there was none by its end)
//   fps               screen updates per second over the measured window; the
//                     X DAMAGE extension reports each drawing, and drawings less
//                     than 3 ms apart count as one update (one frame)
//   cpu_program       CPU time of COMMAND and every process it started (also
//                     daemons such as wineserver: the watcher is their
//                     subreaper), in % of one core over the measured window
//   cpu_server        the same for the X server (--server-pid)
//   rss_mib, threads  resident memory and threads of those processes at the end
// The measured window starts --warmup seconds (default 2) after the start and
// lasts --seconds (default 20). COMMAND's process group is then sent SIGTERM.
//
// DAMAGE is spoken on the wire through Xlib's extension hooks, so nothing
// beyond libX11 is needed.
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Xlib's internal header (for the request macros) defines min and max.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>
#include <X11/extensions/damageproto.h>
#undef min
#undef max

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// ---- DAMAGE on the wire ----------------------------------------------------

int g_damageOpcode = 0;
int g_damageEvent = 0;

struct DamageNotify {
    int type;
    unsigned long serial;
    Bool sendEvent;
    Display* display;
    Drawable drawable;
    short x, y;
    unsigned short width, height;
};
static_assert(sizeof(DamageNotify) <= sizeof(XEvent));

Bool wireToDamage(Display*, XEvent* out, xEvent* wire) {
    const auto* e = reinterpret_cast<const xDamageNotifyEvent*>(wire);
    auto* d = reinterpret_cast<DamageNotify*>(out);
    d->type = e->type & 0x7F;
    d->serial = 0;
    d->sendEvent = (e->type & 0x80) != 0;
    d->drawable = e->drawable;
    d->x = e->area.x;
    d->y = e->area.y;
    d->width = e->area.width;
    d->height = e->area.height;
    return True;
}

bool damageInit(Display* dpy) {
    int firstError = 0;
    if (!XQueryExtension(dpy, DAMAGE_NAME, &g_damageOpcode, &g_damageEvent, &firstError)) return false;
    XESetWireToEvent(dpy, g_damageEvent + XDamageNotify, wireToDamage);
    LockDisplay(dpy);
    xDamageQueryVersionReq* req;
    GetReq(DamageQueryVersion, req);
    req->reqType = static_cast<CARD8>(g_damageOpcode);
    req->damageReqType = X_DamageQueryVersion;
    req->majorVersion = DAMAGE_MAJOR;
    req->minorVersion = DAMAGE_MINOR;
    xDamageQueryVersionReply rep;
    const Status ok = _XReply(dpy, reinterpret_cast<xReply*>(&rep), 0, xTrue);
    UnlockDisplay(dpy);
    SyncHandle();
    return ok != 0;
}

XID damageCreate(Display* dpy, Drawable d) {
    LockDisplay(dpy);
    xDamageCreateReq* req;
    GetReq(DamageCreate, req);
    req->reqType = static_cast<CARD8>(g_damageOpcode);
    req->damageReqType = X_DamageCreate;
    const XID id = XAllocID(dpy);
    req->damage = static_cast<CARD32>(id);
    req->drawable = static_cast<CARD32>(d);
    req->level = XDamageReportNonEmpty;
    UnlockDisplay(dpy);
    SyncHandle();
    return id;
}

// Empties the damage, so the next drawing reports again.
void damageSubtract(Display* dpy, XID damage) {
    LockDisplay(dpy);
    xDamageSubtractReq* req;
    GetReq(DamageSubtract, req);
    req->reqType = static_cast<CARD8>(g_damageOpcode);
    req->damageReqType = X_DamageSubtract;
    req->damage = static_cast<CARD32>(damage);
    req->repair = 0;
    req->parts = 0;
    UnlockDisplay(dpy);
    SyncHandle();
}

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// How often the screen is read back while waiting for the first picture.
constexpr double kLookEveryMs = 5;

// ---- processes ---------------------------------------------------------------

struct Usage {
    long long ticks = 0; // user + system, in clock ticks
    long long rssKib = 0;
    long long threads = 0;
};

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool addProcess(int pid, Usage& u) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::atoll(f.c_str());
        if (i == 15) stime = std::atoll(f.c_str());
    }
    u.ticks += utime + stime;
    std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) u.rssKib += std::atoll(line.c_str() + 6);
        if (line.rfind("Threads:", 0) == 0) u.threads += std::atoll(line.c_str() + 8);
    }
    return true;
}

// Every process descended from this one. The watcher is a subreaper, so
// daemons the command starts (wineserver) stay among its descendants.
Usage treeUsage() {
    const int self = int(getpid());
    std::vector<std::pair<int, int>> parents; // (pid, ppid)
    if (DIR* proc = opendir("/proc")) {
        while (dirent* e = readdir(proc)) {
            const int pid = std::atoi(e->d_name);
            if (pid <= 0) continue;
            const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
            const size_t close = stat.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream fields(stat.substr(close + 2));
            std::string state;
            int ppid = 0;
            fields >> state >> ppid;
            parents.push_back({pid, ppid});
        }
        closedir(proc);
    }
    auto descends = [&](int pid) {
        for (int hops = 0; hops < 64 && pid > 1; ++hops) {
            int parent = 0;
            for (const auto& [p, pp] : parents)
                if (p == pid) parent = pp;
            if (parent == self) return true;
            pid = parent;
        }
        return false;
    };
    Usage u;
    for (const auto& [pid, ppid] : parents)
        if (pid != self && descends(pid)) addProcess(pid, u);
    return u;
}

Usage processUsage(int pid) {
    Usage u;
    if (pid > 0) addProcess(pid, u);
    return u;
}

// ---- the screen --------------------------------------------------------------

bool anyLit(Display* dpy, Window root, int x, int y, int w, int h) {
    XWindowAttributes a;
    XGetWindowAttributes(dpy, root, &a);
    x = std::max(x, 0);
    y = std::max(y, 0);
    w = std::min(w, a.width - x);
    h = std::min(h, a.height - y);
    if (w <= 0 || h <= 0) return false;
    XImage* img = XGetImage(dpy, root, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!img) return false;
    bool lit = false;
    for (int j = 0; j < h && !lit; ++j)
        for (int i = 0; i < w; ++i)
            if ((XGetPixel(img, i, j) & 0xFFFFFF) != 0) {
                lit = true;
                break;
            }
    XDestroyImage(img);
    return lit;
}

void watchWindow(Display* dpy, Window w, std::vector<XID>& damages) {
    damages.push_back(damageCreate(dpy, w));
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 20, warmup = 2;
    int serverPid = 0;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc) break;
        if (a == "--seconds") seconds = std::atof(argv[++i]);
        else if (a == "--warmup") warmup = std::atof(argv[++i]);
        else if (a == "--server-pid") serverPid = std::atoi(argv[++i]);
        else break;
    }
    if (i >= argc || seconds <= 0) {
        std::fprintf(stderr, "usage: screen_watch [--seconds N] [--warmup N] [--server-pid PID] -- COMMAND [ARG ...]\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "screen_watch: no X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreXError);
    if (!damageInit(dpy)) {
        std::fprintf(stderr, "screen_watch: the X server has no DAMAGE extension\n");
        return 1;
    }
    const Window root = DefaultRootWindow(dpy);
    // The root's damage covers what is drawn into it; windows of their own get
    // their own damage as they appear.
    std::vector<XID> damages;
    watchWindow(dpy, root, damages);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const Clock::time_point t0 = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execvp(argv[i], argv + i);
        std::perror("screen_watch: exec");
        _exit(127);
    }
    if (child < 0) {
        std::perror("screen_watch: fork");
        return 1;
    }
    setpgid(child, child);

    double firstLit = -1, lastDamage = -1e9, lastLook = -1e9;
    long long frames = 0;
    bool measuring = false, done = false;
    Usage programStart, serverStart;
    double windowStart = 0;
    const int fd = ConnectionNumber(dpy);
    while (!done) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == MapNotify) {
                watchWindow(dpy, e.xmap.window, damages);
            } else if (e.type == g_damageEvent + XDamageNotify) {
                const auto& d = reinterpret_cast<const DamageNotify&>(e);
                for (XID id : damages) damageSubtract(dpy, id);
                const double now = msSince(t0);
                if (now - lastDamage >= 3 && measuring) ++frames;
                lastDamage = now;
                // Reading the screen back is dear: at most every few
                // milliseconds, and only during the warm-up.
                if (firstLit < 0 && !measuring && now - lastLook >= kLookEveryMs) {
                    lastLook = now;
                    int ox = 0, oy = 0;
                    Window unused;
                    if (d.drawable != root)
                        XTranslateCoordinates(dpy, d.drawable, root, 0, 0, &ox, &oy, &unused);
                    if (anyLit(dpy, root, ox + d.x, oy + d.y, d.width, d.height)) firstLit = msSince(t0);
                }
            }
        }
        const double now = msSince(t0);
        if (!measuring && now >= warmup * 1000) {
            measuring = true;
            windowStart = now;
            programStart = treeUsage();
            serverStart = processUsage(serverPid);
        }
        if (measuring && now >= (warmup + seconds) * 1000) break;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "screen_watch: the program ended early (status %d)\n", status);
            return 1;
        }
        fd_set in;
        FD_ZERO(&in);
        FD_SET(fd, &in);
        timeval tv{0, 2000};
        select(fd + 1, &in, nullptr, nullptr, &tv);
    }
    const double span = (msSince(t0) - windowStart) / 1000.0;
    const Usage programEnd = treeUsage(), serverEnd = processUsage(serverPid);
    const double hz = double(sysconf(_SC_CLK_TCK));
    const double cpuProgram = 100.0 * double(programEnd.ticks - programStart.ticks) / hz / span;
    const double cpuServer = 100.0 * double(serverEnd.ticks - serverStart.ticks) / hz / span;
    std::printf("first_picture_ms=%.0f fps=%.1f cpu_program=%.1f cpu_server=%.1f cpu_total=%.1f rss_mib=%.1f "
                "threads=%lld\n",
                firstLit, double(frames) / span, cpuProgram, cpuServer, cpuProgram + cpuServer,
                double(programEnd.rssKib) / 1024.0, programEnd.threads);
    std::fflush(stdout);
    kill(-child, SIGTERM);
    for (int t = 0; t < 50 && waitpid(child, nullptr, WNOHANG) != child; ++t) usleep(100000);
    if (waitpid(child, nullptr, WNOHANG) == 0) {
        kill(-child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    // Daemons left behind are the caller's to stop (wineserver -k); the
    // ones already gone are reaped here.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    return 0;
}
