# `lumio --display` of a display whose Bezier "Width" follows "Volume", with
# lumio-listen hearing the test's own sound server: a tone widens the lines
# and silence thins them again; once the publisher
# stops, the picture no longer follows the tone, and a display loaded without
# a publisher runs its sound sources as oscillators.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sound.sh"
need_sound
xvfb_begin listen_display 640x480x24
sound_begin
start_sound_server
start_listen
wait_for "lumio-listen publishes" 10 running_is 1

"$LUMIO_BIN" list >/dev/null
# Width 1..100 on "Volume" at sense 10; a short trail of one curve, no
# copies (so the line's width decides how much is lit); a new curve every 4 s;
# smooth waves in all three channels, so the few entries a curve uses are
# seldom all dark (the default bursts fade to black).
cat >"$XDG_DATA_HOME/lumio/Saved/Sound Width.LUM" <<'LUM'
[Header]
Magic=1107313153
ClearFirst=1
[Bezier]
Used=1
Width=3 1 1 100 10
Trail Length=0 2 1 100 10
Symmetry=0 1 1 32 10
Duration=0 4 1 1000 10
[Palette]
RedEffect=2
GreenEffect=2
BlueEffect=2
LUM

start_lumio() {
    "$LUMIO_BIN" --display "Sound Width" >"$TEST_DIR/out.txt" 2>&1 &
    LUMIO_PID=$!
    wid=""
    for _ in $(seq 1 100); do
        wid="$(xdotool search --name "Iridescent" 2>/dev/null | head -n1 || true)"
        [ -n "$wid" ] && [ "$(block_field saverCount)" = 1 ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || fail "no saver window: $(cat "$TEST_DIR/out.txt")"
}
# widest: over screenshots of 2 to 3 s (the palette has darker moments, and
# a new curve starts from nothing), the most lit pixels that lie 4 pixels or
# more inside a lit area: none for lines a few pixels wide, thousands for
# wide ones, however long the curve is.
widest() {
    local best=0 n i
    for i in 1 2 3 4 5 6 7 8 9 10; do
        import -window "$wid" "$TEST_DIR/shot.png"
        n="$(convert "$TEST_DIR/shot.png" -colorspace Gray -threshold 2% -morphology Erode Disk:4 \
            -format '%[fx:int(mean*w*h+0.5)]' info:)"
        [ "$n" -gt "$best" ] && best="$n"
        sleep 0.25
    done
    echo "$best"
}
start_tone() {
    "$TONE" --tone 1000 0.5 --seconds 120 >/dev/null 2>&1 &
    TONE_PID=$!
    EXTRA_PIDS+=("$TONE_PID")
}
stop_tone() {
    kill "$TONE_PID"
    wait "$TONE_PID" 2>/dev/null || true
}

start_lumio
expect_eq "$(block_field modulesUseSound)" 1 "with a publisher, the display keeps its sound source"
sleep 3
silent="$(widest)"
start_tone
sleep 3
loud="$(widest)"
stop_tone
sleep 3
silent_again="$(widest)"
echo "wide-line pixels: silence $silent, 1 kHz tone $loud, silence again $silent_again"
[ "$silent" -lt 200 ] && [ "$loud" -gt 2000 ] || fail "the tone did not widen the lines ($silent -> $loud)"
[ "$silent_again" -lt 200 ] || fail "silence did not thin them again ($loud -> $silent_again)"
echo "ok: the picture follows the tone"

# The publisher stops while the tone plays on: the sound source is no longer
# live, and the next curve takes the level the publisher left, zero.
start_tone
sleep 3
[ "$(widest)" -gt 2000 ] || fail "the tone again did not widen the lines"
stop_listen
expect_eq "$(block_field running)" 0 "the stopped publisher leaves no publisher in the block"
sleep 6
after="$(widest)"
echo "wide-line pixels with the tone playing, the publisher stopped: $after"
[ "$after" -lt 200 ] || fail "the picture still follows the tone without a publisher ($after)"
kill -0 "$LUMIO_PID" || fail "lumio ended with the publisher"
echo "ok: without the publisher the picture no longer follows the tone"

# A display loaded while no publisher runs has its sound sources replaced
# by oscillators.
kill -TERM "$LUMIO_PID"
wait_exit "$LUMIO_PID" 5
LUMIO_PID=""
expect_eq "$EXIT_CODE" 0 "lumio ends with 0"
start_lumio
expect_eq "$(block_field modulesUseSound)" 0 "loaded without a publisher, no module follows the sound"
expect_moving_picture "$wid" "the display on oscillators"
stop_tone
