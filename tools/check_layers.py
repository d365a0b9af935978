#!/usr/bin/env python3
"""Checks the include rules that keep Lumio's layers apart.

    check_layers.py [SOURCE_DIR]   check the tree (default: this file's project)
    check_layers.py --self-test    check that every rule catches what it should

Rules:
- Arrows point down: a folder includes only folders of its own layer or below
  (base < gfx < platform < framework, palette < store, modules, images
  < runtime < config, setup < apps). Folders of one layer may include each
  other, but not both ways.
- platform/<os>/ (the operating system's services and the Windows presenters)
  includes only platform/, gfx/ and base/, never another system's folder, and
  nothing in platform/ includes SDL or X11: those belong to the Linux host.
- The portable core (base/ up to config/, and platform/'s own contracts)
  includes no OS header: its <...> includes are the C and C++ standard
  libraries and the portable libraries named below. Nor does it include
  platform/<os>/ headers: it reaches the system through platform/*.h.
- A program's folder under apps/ includes no other program's folder
  (apps/setup, the installer's Windows side shared by two programs, excepted).
Prints each broken rule as FILE:LINE and exits 1; exits 0 when all hold.
"""
import os
import re
import sys
import tempfile

LAYER = {
    "base": 0,
    "gfx": 1,
    "platform": 2,
    "framework": 3, "palette": 3,
    "store": 4, "modules": 4, "images": 4,
    "runtime": 5,
    "config": 6, "setup": 6,
    "apps": 7,
}
PORTABLE = ["base", "gfx", "framework", "palette", "store", "modules", "images", "runtime", "config", "setup"]
OS_DIRS = ["posix", "win32"]
# Folders under apps/ that are parts of programs rather than programs: the
# installer's Windows side, in LUMIO.SCR (as Setup.EXE) and in UnInstall.EXE.
SHARED_APP_FOLDERS = {"apps/setup"}
PLATFORM_OS_MAY_INCLUDE = {"platform", "gfx", "base"}

CXX_HEADERS = set("""
algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
condition_variable coroutine deque exception execution expected filesystem flat_map flat_set format
forward_list fstream functional future generator initializer_list iomanip ios iosfwd iostream istream
iterator latch limits list locale map mdspan memory memory_resource mutex new numbers numeric optional
ostream print queue random ranges ratio regex scoped_allocator semaphore set shared_mutex
source_location span spanstream sstream stack stacktrace stdexcept stdfloat stop_token streambuf string
string_view strstream syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map
unordered_set utility valarray variant vector version
cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg cstddef
cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
""".split())
C_HEADERS = set("""
assert.h complex.h ctype.h errno.h fenv.h float.h inttypes.h iso646.h limits.h locale.h math.h
setjmp.h signal.h stdalign.h stdarg.h stdbool.h stddef.h stdint.h stdio.h stdlib.h string.h tgmath.h
time.h uchar.h wchar.h wctype.h
""".split())
# Portable libraries the core may use: stb (header-only) and the compiler's
# own x86 intrinsics.
PORTABLE_LIBRARY = re.compile(r"^(stb_[a-z_]+\.h|[a-z0-9]*intrin\.h)$")
HOST_LIBRARY = re.compile(r"^(SDL2?/|SDL[_.A-Za-z0-9]*\.h$|X11/)")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")


def standard_header(name):
    return name in CXX_HEADERS or name in C_HEADERS or PORTABLE_LIBRARY.match(name) is not None


def folder_of(path):
    """The checked folder a project path belongs to: a top folder, or
    platform/<os>, or apps/<program>."""
    parts = path.split("/")
    if parts[0] == "platform" and len(parts) > 2 and parts[1] in OS_DIRS:
        return "platform/" + parts[1]
    if parts[0] == "apps" and len(parts) > 2:
        return "apps/" + parts[1]
    return parts[0]


def layer_of(folder):
    return LAYER.get(folder.split("/")[0])


def sources(root):
    for top in LAYER:
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(dirpath, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/"), full


def includes(full):
    with open(full, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1) == "<", m.group(2)


def check(root):
    problems = []
    edges = {}  # (from folder, to folder) of one layer -> first place seen
    checked = 0
    for path, full in sources(root):
        checked += 1
        here = folder_of(path)
        here_top = here.split("/")[0]
        portable = here_top in PORTABLE or here == "platform"
        for line, system, name in includes(full):
            where = f"{path}:{line}: #include {'<' + name + '>' if system else chr(34) + name + chr(34)}"
            if system:
                if here_top == "platform" and HOST_LIBRARY.match(name):
                    problems.append(f"{where}: SDL and X11 belong to the Linux host (apps/lumio/host)")
                elif portable and not standard_header(name):
                    problems.append(f"{where}: an OS or library header in the portable core")
                continue
            target = folder_of(name)
            target_layer = layer_of(target)
            if target_layer is None:
                continue  # a file beside this one, or outside the layers
            if target_layer > layer_of(here):
                problems.append(f"{where}: {here_top} may not include the higher layer {target.split('/')[0]}")
            elif here.startswith("platform/") and target.split("/")[0] not in PLATFORM_OS_MAY_INCLUDE:
                problems.append(f"{where}: {here} includes only platform/, gfx/ and base/")
            elif (portable or here.startswith("platform/")) and target.startswith("platform/") and target != here:
                problems.append(f"{where}: {here} reaches {target} instead of its contracts in platform/*.h")
            elif (here.startswith("apps/") and target.startswith("apps/") and target != here
                  and target not in SHARED_APP_FOLDERS):
                problems.append(f"{where}: one program's folder includes another's")
            elif target_layer == layer_of(here) and target.split("/")[0] != here_top:
                edges.setdefault((here_top, target.split("/")[0]), where)
    for (a, b), where in sorted(edges.items()):
        if (b, a) in edges:
            problems.append(f"{where}: {a} and {b} include each other")
    return checked, problems


def self_test():
    """Each rule on a small tree of its own: the good tree passes, every
    broken file is reported, and nothing else is."""
    good = {
        "base/strings.h": "#include <string_view>\n#include <cstdint>\n",
        "gfx/font.cpp": '#include "gfx/font.h"\n#include <stb_truetype.h>\n#include "base/strings.h"\n',
        "gfx/present.cpp": "#include <immintrin.h>\n",
        "platform/files.h": '#include "base/strings.h"\n',
        "platform/shared_memory.h": '#include "platform/shared_block.h"\n',
        "platform/posix/files_posix.cpp": '#include <unistd.h>\n#include <sys/stat.h>\n#include "platform/files.h"\n',
        "platform/win32/ui/gdi.cpp": '#include <windows.h>\n#include "gfx/colour.h"\n',
        "framework/module.h": '#include "platform/clock.h"\n',
        "palette/engine.cpp": '#include "framework/controls.h"\n',
        "modules/kinds.cpp": '#include "store/display.h"\n#include "palette/engine.h"\n',
        "runtime/run.cpp": '#include "store/display.h"\n#include "platform/files.h"\n',
        "apps/lumio/host/sdl_keys.h": '#include <SDL.h>\n#include "platform/keys.h"\n',
        "apps/lumio/main.cpp": '#include "apps/lumio/host/sdl_keys.h"\n#include "runtime/run.h"\n',
        "apps/lumio-scr/main.cpp": '#include <windows.h>\n#include "platform/win32/ui/gdi.h"\n',
        "apps/uninstall/main.cpp": '#include "apps/setup/system_win32.h"\n',
    }
    bad = {
        "base/log.cpp": '#include "gfx/surface.h"\n',                     # upwards
        "gfx/window.cpp": "#include <windows.h>\n",                       # OS header in the core
        "framework/timer.cpp": "#include <unistd.h>\n",
        "store/lock.cpp": "#include <sys/file.h>\n",
        "modules/plugin.cpp": "#include <dlfcn.h>\n",
        "runtime/screen.cpp": "#include <SDL.h>\n",
        "platform/clock.cpp": "#include <pthread.h>\n",                   # contracts are portable too
        "platform/posix/keys.cpp": '#include "runtime/hot_keys.h"\n',   # platform/<os> above platform
        "platform/posix/screen.cpp": "#include <X11/Xlib.h>\n",          # host libraries out of platform/
        "platform/win32/ui/proc.cpp": '#include "store/display.h"\n',
        "platform/win32/both.cpp": '#include "platform/posix/reg_file.h"\n',
        "runtime/reg.cpp": '#include "platform/posix/reg_file.h"\n',     # past the contracts
        "apps/lumio/scr.cpp": '#include "apps/lumio-scr/screen_saver.h"\n',
        "store/a.cpp": '#include "images/b.h"\n',                        # peers both ways
        "images/b.cpp": '#include "store/a.h"\n',
        "platform/posix/block.cpp": '#include "framework/controls.h"\n',
    }
    failures = []
    with tempfile.TemporaryDirectory() as root:
        def write(files):
            for path, text in files.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as f:
                    f.write(text)
        write(good)
        _, problems = check(root)
        failures += [f"good tree: {p}" for p in problems]
        write(bad)
        _, problems = check(root)
        reported = {p.split(":")[0] for p in problems}
        failures += [f"not reported: {path}" for path in bad if path not in reported]
        failures += [f"reported wrongly: {p}" for p in problems if p.split(":")[0] not in bad]
    for f in failures:
        print(f)
    print(f"check_layers self-test: {len(bad)} broken files, {len(failures)} failures")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    checked, problems = check(root)
    for p in problems:
        print(p)
    print(f"check_layers: {checked} files, {len(problems)} broken rules")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
