# The README's run command. Without a screen it renders the factory displays
# to PNG files under the build folder, says where and exits 0; with one it
# opens the saver's window, which its close box ends with exit code 0.
source "$(dirname "$0")/lib.sh"
xvfb_begin run_command 640x480x24 --no-display
: "${LUMIO_BUILD_DIR:?LUMIO_BUILD_DIR must name the build folder}"
: "${LUMIO_XWIN:?LUMIO_XWIN must name the helper program}"

rc=0
env -u DISPLAY LUMIO_NO_BUILD=1 LUMIO_BUILD_DIR="$LUMIO_BUILD_DIR" bash "$LUMIO_SOURCE_DIR/lumio.sh" run \
    >"$TEST_DIR/out.txt" 2>&1 || rc=$?
cat "$TEST_DIR/out.txt"
expect_eq "$rc" 0 "the run command ends with exit code 0"
out="$LUMIO_BUILD_DIR/run-frames"
grep -qF "$out/" "$TEST_DIR/out.txt" || fail "the run command does not say where the frames are"
echo "ok: it names the folder"

pngs="$(find "$out" -name '*.png' | wc -l)"
[ "$pngs" -ge 17 ] || fail "only $pngs PNG files in $out"
echo "ok: $pngs PNG files"
bad="$(find "$out" -name '*.png' -exec identify -format '%m\n' {} \; | grep -vc '^PNG$' || true)"
expect_eq "$bad" 0 "every frame is a PNG file"
lit=0
for f in "$out"/Bezier/*.png; do [ "$(lit_pixels "$f")" -ge 50 ] && lit=$((lit + 1)); done
[ "$lit" -gt 0 ] || fail "every Bezier frame is black"
echo "ok: $lit Bezier frames show a picture"

start_xvfb 640x480x24
LUMIO_NO_BUILD=1 LUMIO_BUILD_DIR="$LUMIO_BUILD_DIR" bash "$LUMIO_SOURCE_DIR/lumio.sh" run >"$TEST_DIR/out.txt" 2>&1 &
LUMIO_PID=$!
wid=""
for i in $(seq 1 100); do wid="$(xdotool search --name "Iridescent" 2>/dev/null | head -n1 || true)"; [ -n "$wid" ] && break; sleep 0.1; done
[ -n "$wid" ] || { cat "$TEST_DIR/out.txt" >&2; fail "with a screen, the run command opened no window"; }
echo "ok: with a screen, the run command opens the saver's window"
sleep 1
"$LUMIO_XWIN" close "$wid"
wait_exit "$LUMIO_PID" 10
LUMIO_PID=""
expect_eq "$EXIT_CODE" 0 "closing it ends the run command with exit code 0"
