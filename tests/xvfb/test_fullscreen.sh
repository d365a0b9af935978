# `lumio --fullscreen`: covers the screen with a moving picture, hot keys keep
# it running, any other key ends it with exit code 0 and "Active" unchanged.
source "$(dirname "$0")/lib.sh"
xvfb_begin fullscreen 640x480x24

"$LUMIO_BIN" --fullscreen --display "[D] Bezier" >"$TEST_DIR/out.txt" 2>&1 &
LUMIO_PID=$!
sleep 2
kill -0 "$LUMIO_PID" 2>/dev/null || { cat "$TEST_DIR/out.txt" >&2; fail "lumio ended by itself"; }

# The saver's window is as large as the screen.
wid="$(xdotool search --name "Iridescent" | head -n1)"
[ -n "$wid" ] || fail "no saver window"
expect_eq "$(window_size "$wid")" "640x480" "the window covers the screen"

expect_moving_picture root "full screen"

# Hot keys do not end the run: F9 twice (mouse ignore on, off), keypad plus.
xdotool key F9 F9 KP_Add
sleep 0.5
kill -0 "$LUMIO_PID" 2>/dev/null || fail "a hot key ended the run"
echo "ok: hot keys keep it running"

# Delete stops the run and blanks the screen; a second Delete starts a new run.
xdotool key Delete
sleep 0.5
import -window root "$TEST_DIR/blank.png"
expect_eq "$(lit_pixels "$TEST_DIR/blank.png")" 0 "Delete blanks the screen"
kill -0 "$LUMIO_PID" 2>/dev/null || fail "Delete ended the saver"
xdotool key Delete
sleep 1
expect_moving_picture root "after the second Delete"

xdotool key x
wait_exit "$LUMIO_PID" 10
LUMIO_PID=""
expect_eq "$EXIT_CODE" 0 "a key that is no hot key ends it with exit code 0"
grep -q '"Active"="\[R\] Saved Sound Settings"' "$XDG_CONFIG_HOME/lumio/settings.reg" ||
    fail "\"Active\" changed: $(grep Active "$XDG_CONFIG_HOME/lumio/settings.reg")"
echo "ok: \"Active\" still names the factory sound display"

# The mouse: jitter of a pixel or two is no reason to stop, a movement is, and
# so is a click.
start_fullscreen() {
    "$LUMIO_BIN" --fullscreen --display "[D] Bezier" >"$TEST_DIR/out.txt" 2>&1 &
    LUMIO_PID=$!
    sleep 1.5
    kill -0 "$LUMIO_PID" 2>/dev/null || { cat "$TEST_DIR/out.txt" >&2; fail "lumio ended by itself"; }
}
start_fullscreen
xdotool mousemove_relative 1 1
sleep 0.3
xdotool mousemove_relative -- 1 -2
sleep 0.5
kill -0 "$LUMIO_PID" 2>/dev/null || fail "a jitter of the mouse ended the run"
echo "ok: mouse jitter keeps it running"
xdotool mousemove_relative 40 30
wait_exit "$LUMIO_PID" 10
LUMIO_PID=""
expect_eq "$EXIT_CODE" 0 "a mouse movement ends it with exit code 0"

start_fullscreen
xdotool click 1
wait_exit "$LUMIO_PID" 10
LUMIO_PID=""
expect_eq "$EXIT_CODE" 0 "a click ends it with exit code 0"
