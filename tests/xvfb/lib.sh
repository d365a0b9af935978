# Shared set-up for the tests of the Linux saver under X: a private Xvfb and
# private settings and data folders per test, torn down on exit. Only what the
# test started is stopped.
set -euo pipefail

: "${LUMIO_BIN:?LUMIO_BIN must name the lumio program}"
: "${LUMIO_XVFB_WORK:?LUMIO_XVFB_WORK must name a work folder}"

XVFB_PID=""
TEST_DIR=""
LUMIO_PID=""
EXTRA_PIDS=()

source "$(dirname "${BASH_SOURCE[0]}")/../xvfb_start.sh"

xvfb_teardown() {
    local pid
    for pid in "$LUMIO_PID" "${EXTRA_PIDS[@]}"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    if [ -n "$TEST_DIR" ] && [ "${LUMIO_KEEP_XVFB_DIRS:-0}" != 1 ]; then
        rm -rf "$TEST_DIR"
    fi
}

# xvfb_begin NAME [WxHxD] [--no-display]: a fresh folder with its own settings
# (XDG folders and HOME inside it), and a display unless told otherwise.
xvfb_begin() {
    local name="$1" geometry="${2:-640x480x24}"
    mkdir -p "$LUMIO_XVFB_WORK"
    TEST_DIR="$(mktemp -d "$LUMIO_XVFB_WORK/$name.XXXXXX")"
    trap xvfb_teardown EXIT
    export HOME="$TEST_DIR/home"
    export XDG_CONFIG_HOME="$TEST_DIR/config" XDG_DATA_HOME="$TEST_DIR/data" XDG_PICTURES_DIR="$TEST_DIR/pictures"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_PICTURES_DIR"
    # The shared block lives here: the test's own, never a real saver's.
    export XDG_RUNTIME_DIR="$TEST_DIR/runtime"
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    unset XSCREENSAVER_WINDOW
    # The software paths only: no sound device, no GPU.
    export SDL_AUDIODRIVER=dummy
    if [ "${3:-}" = "--no-display" ]; then
        unset DISPLAY
    else
        start_xvfb "$geometry"
    fi
}

# wait_exit PID SECONDS: sets EXIT_CODE to PID's exit code, or to 124 when it
# is still running after SECONDS (it is then stopped). Not in a subshell:
# only the shell that started PID can wait for it.
EXIT_CODE=""
wait_exit() {
    local pid="$1" secs="$2" i
    for i in $(seq 1 $((secs * 10))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        EXIT_CODE=124
        return 0
    fi
    EXIT_CODE=0
    wait "$pid" || EXIT_CODE=$?
}

# lit_pixels PNG: how many pixels are brighter than black (above 2 %).
lit_pixels() { convert "$1" -colorspace Gray -threshold 2% -format '%[fx:int(mean*w*h+0.5)]' info:; }
# window_size ID: WIDTHxHEIGHT of an X window.
window_size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
# differing_pixels A B: how many pixels differ.
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# saver_value CONFIG_DIR NAME: a string value of the saver's key in that settings file.
saver_value() { tr -d '\r' <"$1/lumio/settings.reg" | sed -n "s/^\"$2\"=\"\(.*\)\"\$/\1/p"; }
# now_ms: a clock in milliseconds.
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# gone_within PID MS: waits up to MS for PID to end; true when it did.
gone_within() {
    local end=$(( $(now_ms) + $2 ))
    while kill -0 "$1" 2>/dev/null; do
        [ "$(now_ms)" -lt "$end" ] || return 1
        sleep 0.01
    done
}

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_eq() { [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"; echo "ok: $3"; }
# expect_moving_picture WINDOW WHAT [TRIES]: screenshots of WINDOW ("root" or
# an id) show a picture that is not black, and two taken half a second apart differ.
# A display has dark moments of its own (its palette ramps through black), so
# a few pairs are tried before the verdict.
expect_moving_picture() {
    local window="$1" what="$2" tries="${3:-6}" attempt lit changed
    for attempt in $(seq 1 "$tries"); do
        import -window "$window" "$TEST_DIR/shot-a.png"
        sleep 0.5
        import -window "$window" "$TEST_DIR/shot-b.png"
        lit="$(lit_pixels "$TEST_DIR/shot-a.png")"
        changed="$(differing_pixels "$TEST_DIR/shot-a.png" "$TEST_DIR/shot-b.png")"
        if [ "$lit" -ge 50 ] && [ "$changed" -gt 0 ]; then
            echo "ok: $what: a moving picture ($lit pixels lit, $changed changed in 0.5 s)"
            return 0
        fi
        sleep 0.3
    done
    fail "$what: no moving picture (last pair: $lit pixels lit, $changed changed)"
}
