#!/usr/bin/env bash
# What the running saver costs, beside two XScreenSaver hacks, on one private
# Xvfb screen:
#
#   bench/saver_cost.sh [--seconds N] [--size WxH] [--wine] [BUILD_DIR]
#
# Each program runs in turn for N seconds (default 20) after 2 s of warm-up
# (8 s under Wine) on a WxH screen (default 1920x1080): `lumio --fullscreen`
# with "[D] Bezier" and with "[D] Plasma", then XScreenSaver's swirl and qix (-root) where they
# are installed (Debian's xscreensaver-data and xscreensaver-data-extra).
# With --wine, LUMIO.SCR /s under Wine follows with the same two displays
# (needs the Windows build beside the Linux one, and wine).
# Per program it prints the CPU time in % of one core (the program with every
# process it started, the X server, both), resident memory and threads at the
# end, frames per second (screen updates seen by the X server) and the time
# from the start to the first picture that is not black.
#
# BUILD_DIR is the Linux build folder (default build/linux); it must hold
# lumio and bench/screen_watch. Lumio runs on fresh settings and data folders
# of its own, so the factory displays are made at the start, as on a first run.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
seconds=20
size=1920x1080
wine_too=0
build=""
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds="$2"; shift 2 ;;
        --size) size="$2"; shift 2 ;;
        --wine) wine_too=1; shift ;;
        -h | --help) sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) build="$1"; shift ;;
    esac
done
build="$(cd "${build:-$here/../build/linux}" && pwd)"
lumio="$build/lumio"
watch="$build/bench/screen_watch"
[ -x "$lumio" ] || { echo "no lumio in $build (build the linux preset first)" >&2; exit 1; }
[ -x "$watch" ] || { echo "no bench/screen_watch in $build" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is needed" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/saver_cost.XXXXXX")"
XVFB_PID=""
cleanup() {
    if [ -n "${WINEPREFIX:-}" ]; then wineserver -k >/dev/null 2>&1 || true; fi
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
TEST_DIR="$work"
source "$here/../tests/xvfb_start.sh"
start_xvfb "${size}x24"

# Each program gets fresh folders, so none inherits another's settings.
fresh_home() {
    export HOME="$work/$1" XDG_CONFIG_HOME="$work/$1/config" XDG_DATA_HOME="$work/$1/data"
    export XDG_PICTURES_DIR="$work/$1/pictures"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_PICTURES_DIR"
}
export SDL_AUDIODRIVER=dummy
unset XSCREENSAVER_WINDOW

printf '%-22s %8s %8s %8s %9s %8s %7s %10s\n' program "cpu %" "+X %" "total %" "RSS MiB" threads fps "first ms"
# measure NAME WARMUP COMMAND...
measure() {
    local name="$1" warmup="$2"; shift 2
    local line
    line="$("$watch" --seconds "$seconds" --warmup "$warmup" --server-pid "$XVFB_PID" -- "$@" 2>"$work/err.txt")" || {
        echo "$name: $(cat "$work/err.txt")" >&2
        return 0
    }
    # first_picture_ms=.. fps=.. cpu_program=.. cpu_server=.. cpu_total=.. rss_mib=.. threads=..
    eval "$line"
    printf '%-22s %8s %8s %8s %9s %8s %7s %10s\n' "$name" "$cpu_program" "$cpu_server" "$cpu_total" \
        "$rss_mib" "$threads" "$fps" "$first_picture_ms"
}

fresh_home bezier
measure "lumio [D] Bezier" 2 "$lumio" --fullscreen --display "[D] Bezier"
fresh_home plasma
measure "lumio [D] Plasma" 2 "$lumio" --fullscreen --display "[D] Plasma"

hacks=/usr/libexec/xscreensaver
for hack in swirl qix; do
    if [ -x "$hacks/$hack" ]; then
        fresh_home "$hack"
        measure "xscreensaver $hack" 2 "$hacks/$hack" -root
    else
        echo "($hack is not installed: apt-get install xscreensaver-data xscreensaver-data-extra)"
    fi
done

if [ "$wine_too" = 1 ]; then
    scr="${LUMIO_SCR:-$build/../windows/LUMIO.SCR}"
    if [ ! -f "$scr" ] || ! command -v wine >/dev/null; then
        echo "(no $scr or no wine: the Windows saver is left out)"
        exit 0
    fi
    fresh_home wine
    export WINEARCH=win64 WINEDEBUG=-all WINEPREFIX="$work/wine/prefix"
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    wine wineboot -i >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    # The factory displays, then the saver on two of them (the active display
    # plays a random one, so its cost changes from run to run).
    timeout 60 wine "$scr" /s >/dev/null 2>&1 &
    saver=$!
    saved=""
    for _ in $(seq 1 100); do
        saved="$(find "$WINEPREFIX/drive_c" -name '\[D\] Plasma.LUM' -printf '%h' 2>/dev/null | head -n1)"
        [ -n "$saved" ] && [ -f "$saved/[D] Bezier.LUM" ] && break
        sleep 0.2
    done
    wineserver -k >/dev/null 2>&1 || true
    wait "$saver" 2>/dev/null || true
    [ -n "$saved" ] || { echo "LUMIO.SCR made no factory displays" >&2; exit 1; }
    for kind in Bezier Plasma; do
        # A path without blanks: the saver takes the display file from one word.
        cp "$saved/[D] $kind.LUM" "$WINEPREFIX/drive_c/$kind.lum"
        # Wine's own start (its server and services, started by the measured
        # process so they count) takes a few seconds: a longer warm-up.
        measure "LUMIO.SCR [D] $kind" 8 wine "$scr" /s "C:\\$kind.lum"
        wineserver -k >/dev/null 2>&1 || true
    done
fi
