# The window lumio draws into is destroyed under it, as XScreenSaver ends a
# hack, at random moments of its run (30 times, some with SIGTERM right after
# as XScreenSaver sends it): every run ends at once with exit code 0 (some
# 50 to 250 ms; the check allows 2 s for a loaded machine), none hangs, none
# dies through Xlib's default error handler.
source "$(dirname "$0")/lib.sh"
xvfb_begin window_destroyed 640x480x24
: "${LUMIO_XWIN:?LUMIO_XWIN must name the helper program}"
"$LUMIO_BIN" list >/dev/null

worst=0
for trial in $(seq 1 30); do
    id=""
    for attempt in 1 2 3; do
        "$LUMIO_XWIN" make 320 240 >"$TEST_DIR/id.txt" 2>"$TEST_DIR/xwin.txt" &
        maker=$!
        EXTRA_PIDS+=("$maker")
        for _ in $(seq 1 100); do [ -s "$TEST_DIR/id.txt" ] && break; sleep 0.05; done
        id="$(head -n1 "$TEST_DIR/id.txt")"
        [ -z "$id" ] || break
        kill "$maker" 2>/dev/null || true
    done
    [ -n "$id" ] || fail "trial $trial: the helper made no window: $(cat "$TEST_DIR/xwin.txt")"
    "$LUMIO_BIN" --window-id "$id" --display "[D] Bezier" >"$TEST_DIR/out.txt" 2>&1 &
    LUMIO_PID=$!
    sleep "$(printf '0.%03d' $(( 100 + RANDOM % 900 )))"
    began=$(now_ms)
    "$LUMIO_XWIN" destroy "$id"
    if [ $((trial % 3)) -eq 0 ]; then kill -TERM "$LUMIO_PID" 2>/dev/null || true; fi
    gone_within "$LUMIO_PID" 5000 || fail "trial $trial: lumio hung after its window was destroyed"
    took=$(( $(now_ms) - began ))
    wait_exit "$LUMIO_PID" 1
    LUMIO_PID=""
    [ "$EXIT_CODE" = 0 ] || fail "trial $trial: exit code $EXIT_CODE: $(cat "$TEST_DIR/out.txt")"
    ! grep -q "X Error" "$TEST_DIR/out.txt" || fail "trial $trial: $(cat "$TEST_DIR/out.txt")"
    [ "$took" -le 2000 ] || fail "trial $trial took $took ms to end"
    [ "$took" -le "$worst" ] || worst=$took
    kill "$maker" 2>/dev/null || true
    wait "$maker" 2>/dev/null || true
done
echo "ok: 30 of 30 runs ended with 0 after their window was destroyed (the slowest in $worst ms)"
