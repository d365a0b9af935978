# Shared set-up for the Wine tests: a private Xvfb and a private copy of the
# template prefix per test, torn down on exit. Only what we started is killed.
set -euo pipefail

: "${LUMIO_WIN_BIN:?LUMIO_WIN_BIN must name the Windows build folder}"
: "${LUMIO_WINE_WORK:?LUMIO_WINE_WORK must name a work folder}"

export WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
WINE_TEMPLATE="$LUMIO_WINE_WORK/prefix-template"

XVFB_PID=""
TEST_DIR=""

source "$(dirname "${BASH_SOURCE[0]}")/../xvfb_start.sh"

wine_teardown() {
    if [ -n "${WINEPREFIX:-}" ] && [ -d "${WINEPREFIX:-}" ]; then
        wineserver -k >/dev/null 2>&1 || true
    fi
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    if [ -n "$TEST_DIR" ] && [ "${LUMIO_KEEP_WINE_DIRS:-0}" != 1 ]; then
        rm -rf "$TEST_DIR"
    fi
}

# wine_begin NAME [WxHxD]: a fresh folder, display and prefix for this test.
wine_begin() {
    local name="$1" geometry="${2:-1920x1080x24}"
    mkdir -p "$LUMIO_WINE_WORK"
    TEST_DIR="$(mktemp -d "$LUMIO_WINE_WORK/$name.XXXXXX")"
    trap wine_teardown EXIT
    [ -f "$WINE_TEMPLATE/.lumio-ready" ] || { echo "template prefix missing" >&2; exit 1; }
    cp -a "$WINE_TEMPLATE" "$TEST_DIR/prefix"
    export WINEPREFIX="$TEST_DIR/prefix"
    start_xvfb "$geometry"
}

# run_win SECONDS PROGRAM ARGS...: runs a Windows program, answers its exit code.
run_win() {
    local secs="$1"; shift
    local rc=0
    timeout --kill-after=5 "$secs" wine "$@" || rc=$?
    echo "$rc"
}

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_eq() { [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"; echo "ok: $3"; }

# wintool ARGS...: the window probe (tests/winprogs/wintool.cpp), output without CRs.
wintool() { wine "$LUMIO_WIN_BIN/winprogs/wintool.exe" "$@" 2>/dev/null | tr -d '\r'; }

# wait_window SECONDS CLASS TITLE [PARENT]: prints the handle once such a window exists.
wait_window() {
    local end=$((SECONDS + $1)) h; shift
    while [ "$SECONDS" -lt "$end" ]; do
        if h="$(wintool find "$@")" && [ -n "$h" ]; then echo "$h"; return 0; fi
        sleep 0.2
    done
    return 1
}

# start_win RCFILE SECONDS PROGRAM ARGS...: run_win in the background; the exit
# code appears in RCFILE when the program has ended.
start_win() {
    local rcfile="$1"; shift
    ( run_win "$@" > "$rcfile.part"; mv "$rcfile.part" "$rcfile" ) </dev/null >/dev/null 2>&1 &
}

# wait_rc RCFILE SECONDS: prints the exit code of a start_win program ("none" if still running).
wait_rc() {
    local end=$((SECONDS + $2))
    while [ "$SECONDS" -lt "$end" ] && [ ! -f "$1" ]; do sleep 0.1; done
    if [ -f "$1" ]; then cat "$1"; else echo none; fi
}
