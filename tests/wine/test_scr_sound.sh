# Sound sources stay live while a publisher runs and writes levels, and fall
# back to oscillators when none does: a display whose Bezier "Width" follows
# "Volume" is played with and without a running publisher.
source "$(dirname "$0")/lib.sh"
wine_begin scr_sound 800x600x24
SCR="$LUMIO_WIN_BIN/LUMIO.SCR"
PUB="$LUMIO_WIN_BIN/winprogs/publisher.exe"
KEY='HKCU\Control Panel\Screen Saver.Lumio'

saved="$TEST_DIR/saved"
mkdir -p "$saved"
printf '[Header]\r\nMagic=1107313153\r\nClearFirst=1\r\n[Bezier]\r\nUsed=1\r\nWidth=3 12 1 200 10\r\n[Palette]\r\nRedEffect=0\r\nGreenEffect=0\r\nBlueEffect=0\r\n' \
    >"$saved/[T] Volume.LUM"
wine reg add "$KEY" /v LumioSav /t REG_SZ /d "Z:${saved//\//\\}" /f >/dev/null 2>&1
wine reg add "$KEY" /v Active /t REG_SZ /d "[T] Volume" /f >/dev/null 2>&1

dump() { wine "$PUB" --dump 2>/dev/null | tr -d '\r'; }
# play: one saver run of the display; prints the block's sound flags once it shows it.
play() {
    rm -f "$TEST_DIR/s.rc"
    start_win "$TEST_DIR/s.rc" 60 "$SCR" /s
    wait_window 30 WindowsScreenSaverClass "Screen Saver" >/dev/null || fail "no saver window"
    local seen=""
    for _ in $(seq 1 50); do seen="$(dump)"; grep -q 'displayName=\[T\] Volume' <<<"$seen" && break; sleep 0.2; done
    grep -q 'displayName=\[T\] Volume' <<<"$seen" || fail "the saver did not show [T] Volume"
    sleep 0.5
    dump | grep -o 'modulesUseSound=[0-9]*'
    xdotool key space
    [ "$(wait_rc "$TEST_DIR/s.rc" 20)" = 0 ] || fail "the saver did not end with 0"
}

# A publisher that runs and writes levels holds the block for both runs.
wine "$PUB" --running 1 --levels 0.5 0.5 --bands 0.5 --hold 60000 --until "Z:${TEST_DIR//\//\\}\\stop" \
    >"$TEST_DIR/pub.out" 2>/dev/null &
HOLD_PID=$!
for _ in $(seq 1 200); do grep -q ready "$TEST_DIR/pub.out" 2>/dev/null && break; sleep 0.1; done
grep -q ready "$TEST_DIR/pub.out" || fail "the publisher did not start"

expect_eq "$(play)" "modulesUseSound=1" "with a running publisher the Volume control stays live"
wine "$PUB" --running 0 >/dev/null 2>&1
expect_eq "$(play)" "modulesUseSound=0" "without a running publisher it falls back to an oscillator"
touch "$TEST_DIR/stop"
wait "$HOLD_PID" || true
