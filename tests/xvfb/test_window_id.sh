# `lumio --window-id ID` and XSCREENSAVER_WINDOW: the saver draws into a window
# another program made, and ends cleanly on SIGTERM, as XScreenSaver stops it.
source "$(dirname "$0")/lib.sh"
xvfb_begin window_id 800x600x24 # lumio's own window fits, for its top-right box

: "${LUMIO_XWIN:?LUMIO_XWIN must name the helper program}"
"$LUMIO_XWIN" make 320 240 >"$TEST_DIR/id.txt" &
EXTRA_PIDS+=($!)
for i in $(seq 1 50); do [ -s "$TEST_DIR/id.txt" ] && break; sleep 0.1; done
id="$(head -n1 "$TEST_DIR/id.txt")"
[ -n "$id" ] || fail "the helper made no window"

# play_into ARGS...: runs lumio with ARGS for 2 s, then checks the helper's window.
play_into() {
    local what="$1"; shift
    "$@" >"$TEST_DIR/out.txt" 2>&1 &
    LUMIO_PID=$!
    sleep 2
    kill -0 "$LUMIO_PID" 2>/dev/null || { cat "$TEST_DIR/out.txt" >&2; fail "$what: lumio ended by itself"; }
    expect_moving_picture "$id" "$what: the other program's window"
    if [ -n "${RESIZE_TO:-}" ]; then
        # The other program resizes its window: the run starts again at the
        # new size (new display and palette threads) and fills it.
        local before fresh
        before="$(ls "/proc/$LUMIO_PID/task" | sort)"
        xdotool windowsize "$id" ${RESIZE_TO/x/ }
        sleep 1
        fresh="$(comm -13 <(echo "$before") <(ls "/proc/$LUMIO_PID/task" | sort) | wc -l)"
        [ "$fresh" -ge 2 ] || fail "$what: the resize did not restart the run"
        echo "ok: $what: the resize to $RESIZE_TO restarted the run"
        expect_moving_picture "$id" "$what: after the resize"
    fi
    # No window of its own: XScreenSaver's is the only one it draws into.
    if xdotool search --name "Iridescent" >/dev/null 2>&1; then fail "$what: lumio opened a window of its own"; fi
    kill -TERM "$LUMIO_PID"
    wait_exit "$LUMIO_PID" 10
    LUMIO_PID=""
    expect_eq "$EXIT_CODE" 0 "$what: SIGTERM ends it with exit code 0"
}

RESIZE_TO=240x180 play_into "--window-id" "$LUMIO_BIN" --window-id "$id" --display "[D] Bezier"
hex="$(printf '0x%x' "$id")"
play_into "XSCREENSAVER_WINDOW" env XSCREENSAVER_WINDOW="$hex" "$LUMIO_BIN" --root --display "[D] Bezier"
# XScreenSaver's settings preview appends its window to the programs line
# (`lumio --root`): the window given wins, here over the root window and over
# a stale XSCREENSAVER_WINDOW.
play_into "--root --window-id" env XSCREENSAVER_WINDOW=0x7ffffff0 "$LUMIO_BIN" -root -fps --root --window-id "$hex"

# A window id that names no window is refused with a message.
rc=0
"$LUMIO_BIN" --window-id 0x7ffffff0 >"$TEST_DIR/out.txt" 2>&1 || rc=$?
[ "$rc" -ne 0 ] || fail "a window id naming no window was accepted"
grep -q "window" "$TEST_DIR/out.txt" || fail "no message for a bad window id: $(cat "$TEST_DIR/out.txt")"
echo "ok: a window id naming no window is refused ($(head -n1 "$TEST_DIR/out.txt"))"

# XScreenSaver's -fps: the frame-rate read-out from the start, at the top
# right, and Escape takes it away as it would have put it there.
source "$(dirname "$0")/../box_checks.sh"
"$LUMIO_BIN" -fps --display "[D] Plasma" >"$TEST_DIR/out.txt" 2>&1 &
LUMIO_PID=$!
wid=""
for _ in $(seq 1 50); do wid="$(xdotool search --name "Iridescent" 2>/dev/null | head -n1 || true)"; [ -n "$wid" ] && break; sleep 0.1; done
[ -n "$wid" ] || { cat "$TEST_DIR/out.txt" >&2; fail "-fps: no saver window"; }
read -r w _ <<<"$(window_size "$wid" | tr x ' ')"
expect_box "$wid" "40x14+$((w - 44))+6" "-fps: the frame rate at the top right"
xdotool key --window "$wid" Escape
expect_box_gone "$wid" "40x14+$((w - 44))+6" "-fps: Escape takes it away"
kill -TERM "$LUMIO_PID"
wait_exit "$LUMIO_PID" 10
LUMIO_PID=""
expect_eq "$EXIT_CODE" 0 "-fps: SIGTERM ends it with exit code 0"
