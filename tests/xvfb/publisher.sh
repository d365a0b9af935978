# The misbehaving publisher's tests: lumio in a window on this test's own
# shared block (its runtime folder), and the publisher beside it.
PUBLISHER="$LUMIO_BUILD_DIR/lumio-publisher"

# start_saver: lumio in a window; $LUMIO_PID once it runs and counts itself
# in the block (its window appears before it opens the block).
start_saver() {
    "$LUMIO_BIN" --display "[D] Bezier" >"$TEST_DIR/out.txt" 2>&1 &
    LUMIO_PID=$!
    for _ in $(seq 1 100); do
        "$PUBLISHER" --dump 2>/dev/null | grep -q 'saverCount=1 ' && return 0
        kill -0 "$LUMIO_PID" 2>/dev/null || break
        sleep 0.1
    done
    fail "lumio did not start: $(cat "$TEST_DIR/out.txt")"
}
# still_stops WHAT: lumio still runs, and SIGTERM still ends it, with 0, within 500 ms
# (the check allows 1 s for a loaded machine).
still_stops() {
    kill -0 "$LUMIO_PID" 2>/dev/null || fail "$1: lumio died: $(cat "$TEST_DIR/out.txt")"
    local began
    began=$(now_ms)
    kill -TERM "$LUMIO_PID"
    gone_within "$LUMIO_PID" 5000 || fail "$1: lumio does not stop"
    local took=$(( $(now_ms) - began ))
    wait_exit "$LUMIO_PID" 1
    LUMIO_PID=""
    expect_eq "$EXIT_CODE" 0 "$1: lumio kept running and SIGTERM ended it with 0 ($took ms)"
    [ "$took" -le 1000 ] || fail "$1: the stop took $took ms"
}
