# The costliest Bezier display (every control at the top of its limits) ends
# within 2 s of a key, without a crash, in 10 runs of 10: the display thread
# stops inside its drawing, and nothing is freed while it still runs.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../heavy_display.sh"
wine_begin scr_heavy_display 640x480x24
SCR="$LUMIO_WIN_BIN/LUMIO.SCR"
heavy_display "$TEST_DIR/heavy.LUM"
winfile="Z:${TEST_DIR//\//\\}\\heavy.LUM"

for run in $(seq 1 10); do
    rc="$TEST_DIR/run$run.rc"
    start_win "$rc" 60 "$SCR" /s "$winfile"
    wait_window 30 WindowsScreenSaverClass "Screen Saver" >/dev/null || fail "run $run: no saver window"
    sleep 1.5 # well into its drawing
    [ ! -f "$rc" ] || fail "run $run ended by itself (exit $(cat "$rc"))"
    pressed=$(date +%s%N)
    xdotool key space
    while [ ! -f "$rc" ] && [ $(( ($(date +%s%N) - pressed) / 1000000 )) -lt 10000 ]; do sleep 0.05; done
    took=$(( ($(date +%s%N) - pressed) / 1000000 ))
    [ -f "$rc" ] || fail "run $run: still running 10 s after the key"
    expect_eq "$(cat "$rc")" 0 "run $run ends with 0 (after $took ms)"
    [ "$took" -le 2000 ] || fail "run $run took $took ms to end after the key"
done
echo "ok: 10 of 10 runs ended within 2 s of a key"
