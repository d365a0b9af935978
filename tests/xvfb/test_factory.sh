# Every factory display draws a moving picture in `lumio`'s window.
source "$(dirname "$0")/lib.sh"
xvfb_begin factory 640x480x24

for kind in Bezier Cyclic Pattern Plasma Polygon Sphere Stain Star Vortex Ray Whip Flow Line Squiggle Wave Wander Cube; do
    "$LUMIO_BIN" --display "[D] $kind" >"$TEST_DIR/out.txt" 2>&1 &
    LUMIO_PID=$!
    wid=""
    for i in $(seq 1 50); do wid="$(xdotool search --name "Iridescent" 2>/dev/null | head -n1 || true)"; [ -n "$wid" ] && break; sleep 0.1; done
    [ -n "$wid" ] || { cat "$TEST_DIR/out.txt" >&2; fail "[D] $kind: no saver window"; }
    # Plasma shows its first cloud only after some seconds.
    expect_moving_picture "$wid" "[D] $kind" 12
    kill -TERM "$LUMIO_PID"
    wait_exit "$LUMIO_PID" 10
    LUMIO_PID=""
done
