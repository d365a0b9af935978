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

xdotool key x
wait_exit "$LUMIO_PID" 10
LUMIO_PID=""
expect_eq "$EXIT_CODE" 0 "a key that is no hot key ends it with exit code 0"
grep -q '"Active"="\[R\] Saved Sound Settings"' "$XDG_CONFIG_HOME/lumio/settings.reg" ||
    fail "\"Active\" changed: $(grep Active "$XDG_CONFIG_HOME/lumio/settings.reg")"
echo "ok: \"Active\" still names the factory sound display"
