# An 8-bit PseudoColor screen is a palette device: lumio shows its frames
# through a colormap of its own and animates the colormap. With drawing
# paused (F6) a series of screenshots shows the colours moving while not one
# pixel value changes; T's name box comes and goes over the picture; in a
# window of another program (as XScreenSaver's on such a screen) it draws
# too, and SIGTERM ends it cleanly.
source "$(dirname "$0")/lib.sh"
xvfb_begin pseudocolor 1024x768x8
source "$(dirname "$0")/../box_checks.sh"
: "${LUMIO_XWIN:?LUMIO_XWIN must name the helper program}"

# field NAME LINE: a value of `xwin pixels`.
field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" <<<"$2"; }

"$LUMIO_BIN" --display "[D] Bezier" >"$TEST_DIR/out.txt" 2>&1 &
LUMIO_PID=$!
wid=""
for _ in $(seq 1 100); do wid="$(xdotool search --name "Iridescent" 2>/dev/null | head -n1 || true)"; [ -n "$wid" ] && break; sleep 0.1; done
[ -n "$wid" ] || { cat "$TEST_DIR/out.txt" >&2; fail "no window on the 8-bit screen"; }
sleep 1.5
kill -0 "$LUMIO_PID" 2>/dev/null || { cat "$TEST_DIR/out.txt" >&2; fail "lumio ended on the 8-bit screen"; }
first="$("$LUMIO_XWIN" pixels "$wid")"
expect_eq "$(field class "$first")" PseudoColor "the picture is on the PseudoColor visual"
expect_moving_picture "$wid" "the 8-bit screen"

xdotool key --window "$wid" F6 # the display thread pauses; the palette goes on
sleep 0.5
declare -A pixel_sets=() colour_sets=()
lit_max=0
for n in $(seq 1 8); do
    shot="$("$LUMIO_XWIN" pixels "$wid")"
    pixel_sets["$(field pixels "$shot")"]=1
    colour_sets["$(field colours "$shot")"]=1
    lit="$(field lit "$shot")"
    [ "$lit" -le "$lit_max" ] || lit_max=$lit
    sleep 0.25
done
[ "$lit_max" -ge 50 ] || fail "the paused picture is black ($lit_max pixels lit at most)"
expect_eq "${#pixel_sets[@]}" 1 "8 screenshots while paused: not one pixel value changed"
[ "${#colour_sets[@]}" -ge 4 ] || fail "the colours did not move: ${#colour_sets[@]} different pictures of 8"
echo "ok: the colours moved: ${#colour_sets[@]} different pictures of 8, up to $lit_max pixels lit"
xdotool key --window "$wid" F6 # drawing again

# The name box, in the static colours, which the palette never moves.
read -r w h <<<"$(window_size "$wid" | tr x ' ')"
top_centre="60x14+$((w / 2 - 30))+6"
box_before "$wid" "$top_centre"
xdotool key --window "$wid" t
expect_box "$wid" "$top_centre" "T's name at the top centre"
xdotool key --window "$wid" t
expect_box_gone "$wid" "$top_centre" "T again takes it away"

kill -TERM "$LUMIO_PID"
wait_exit "$LUMIO_PID" 10
LUMIO_PID=""
expect_eq "$EXIT_CODE" 0 "SIGTERM ends it with exit code 0"

# Another program's window of the 8-bit visual, as XScreenSaver hands over.
"$LUMIO_XWIN" make 320 240 >"$TEST_DIR/id.txt" &
EXTRA_PIDS+=($!)
for _ in $(seq 1 50); do [ -s "$TEST_DIR/id.txt" ] && break; sleep 0.1; done
id="$(head -n1 "$TEST_DIR/id.txt")"
[ -n "$id" ] || fail "the helper made no window"
"$LUMIO_BIN" --root --window-id "$id" --display "[D] Bezier" >"$TEST_DIR/out.txt" 2>&1 &
LUMIO_PID=$!
sleep 2
kill -0 "$LUMIO_PID" 2>/dev/null || { cat "$TEST_DIR/out.txt" >&2; fail "lumio ended in the other program's window"; }
expect_moving_picture "$id" "the other program's 8-bit window"
kill -TERM "$LUMIO_PID"
wait_exit "$LUMIO_PID" 10
LUMIO_PID=""
expect_eq "$EXIT_CODE" 0 "SIGTERM ends it in the other program's window with exit code 0"
