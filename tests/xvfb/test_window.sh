# `lumio` in a window of its own: input other than hot keys leaves it running,
# a resize restarts the picture at the new size, the close box ends it with 0.
source "$(dirname "$0")/lib.sh"
xvfb_begin window 800x600x24
: "${LUMIO_XWIN:?LUMIO_XWIN must name the helper program}"

"$LUMIO_BIN" --display "[D] Bezier" >"$TEST_DIR/out.txt" 2>&1 &
LUMIO_PID=$!
for i in $(seq 1 50); do wid="$(xdotool search --name "Iridescent" 2>/dev/null | head -n1 || true)"; [ -n "$wid" ] && break; sleep 0.1; done
[ -n "$wid" ] || { cat "$TEST_DIR/out.txt" >&2; fail "no saver window"; }
sleep 1
expect_moving_picture "$wid" "window"

# In a window, keys, clicks and the mouse are not reasons to stop.
xdotool mousemove --window "$wid" 10 10 mousemove --window "$wid" 200 150 click 1 key x
sleep 0.5
kill -0 "$LUMIO_PID" 2>/dev/null || fail "input ended the windowed run"
echo "ok: input leaves the window running"

# A resize ends the run and starts a new one at the new size: the display
# and palette threads are new ones.
threads() { ls "/proc/$LUMIO_PID/task" | sort; }
before="$(threads)"
xdotool windowsize "$wid" 400 300
sleep 1
expect_eq "$(window_size "$wid")" "400x300" "the window took the new size"
fresh="$(comm -13 <(echo "$before") <(threads) | wc -l)"
[ "$fresh" -ge 2 ] || fail "the resize did not restart the run ($fresh new threads)"
echo "ok: the resize restarted the run ($fresh new threads)"
expect_moving_picture "$wid" "after the resize"
kill -0 "$LUMIO_PID" 2>/dev/null || fail "the resize ended the run"

"$LUMIO_XWIN" close "$wid"
wait_exit "$LUMIO_PID" 10
LUMIO_PID=""
expect_eq "$EXIT_CODE" 0 "the close box ends it with exit code 0"
