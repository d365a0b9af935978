# The costliest Bezier display (every control at the top of its limits) over
# a 1920x1080 screen ends within 1 s of a key, and within 1 s of SIGTERM, in
# 10 runs of 10 each: the drawing stops inside its loops and every frame's
# work is bounded.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../heavy_display.sh"
xvfb_begin heavy_display 1920x1080x24
heavy_display "$TEST_DIR/heavy.LUM"
"$LUMIO_BIN" list >/dev/null # the first run's factory displays, out of the way

# ends_within WHAT STOP: ten runs, each stopped by STOP ("key" or a signal).
ends_within() {
    local what="$1" stop="$2" run began worst=0 took
    for run in $(seq 1 10); do
        "$LUMIO_BIN" --fullscreen "$TEST_DIR/heavy.LUM" >"$TEST_DIR/out.txt" 2>&1 &
        LUMIO_PID=$!
        sleep 1.5 # well into its drawing
        kill -0 "$LUMIO_PID" 2>/dev/null || { cat "$TEST_DIR/out.txt" >&2; fail "$what: run $run ended by itself"; }
        began=$(now_ms)
        if [ "$stop" = key ]; then xdotool key x; else kill -"$stop" "$LUMIO_PID"; fi
        gone_within "$LUMIO_PID" 5000 || fail "$what: run $run still running 5 s later"
        took=$(( $(now_ms) - began ))
        wait_exit "$LUMIO_PID" 1
        LUMIO_PID=""
        expect_eq "$EXIT_CODE" 0 "$what: run $run ends with 0 (after $took ms)"
        [ "$took" -le 1000 ] || fail "$what: run $run took $took ms"
        [ "$took" -le "$worst" ] || worst=$took
    done
    echo "ok: $what: 10 of 10 within 1 s (the slowest $worst ms)"
}
ends_within "a key" key
ends_within "SIGTERM" TERM
[ "$(saver_value "$XDG_CONFIG_HOME" Active)" = "[R] Saved Sound Settings" ] || fail "\"Active\" was not put back"
echo "ok: \"Active\" is back"
