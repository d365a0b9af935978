# lumio-listen hears the test's own sound server: tones of known frequencies
# raise their own bands in the shared block while the others stay low, a tone
# on one side raises that side only, and silence reads near zero.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sound.sh"
need_sound
xvfb_begin listen_bands 640x480x24 --no-display
sound_begin
start_sound_server
start_listen
wait_for "lumio-listen publishes" 10 running_is 1
grep -q 'hearing "Lumio-Test" (lumio_test.monitor) (48000 Hz, 2 channels)' "$TEST_DIR/listen.err" ||
    fail "no word of what it hears: $(cat "$TEST_DIR/listen.err")"
echo "ok: $(head -n1 "$TEST_DIR/listen.err")"

# levels_near_zero: silence in every field.
levels_near_zero() {
    local f
    f="$("$PUBLISHER" --dump)"
    local levels left right
    levels="$(tr ' ' '\n' <<<"$f" | sed -n 's/^levels=//p')"
    left="${levels%,*}" right="${levels#*,}"
    below "$left" 0.01 && below "$right" 0.01 || return 1
    for side in bandsLeft bandsRight; do
        for v in $(tr ' ' '\n' <<<"$f" | sed -n "s/^$side=//p" | tr ',' ' '); do below "$v" 0.001 || return 1; done
    done
}
sleep 1
levels_near_zero || fail "silence does not read near zero: $("$PUBLISHER" --dump)"
echo "ok: silence: every level and band near zero"
frames1="$(block_field frames)"
sleep 1
frames2="$(block_field frames)"
rate=$((frames2 - frames1))
[ "$rate" -ge 35 ] && [ "$rate" -le 60 ] || fail "frames published in 1 s: $rate"
echo "ok: $rate frames a second, each counted"
expect_eq "$(block_field levelCount)" 1024 "each frame sums 1024 samples"
expect_eq "$(block_field companion)" "2000.1101" "the companion's version is this build's"

# bands_show BAND DUMP: in DUMP, BAND reads 0.4..0.6 on both sides and every
# other band below 0.05; else says what it found and fails.
bands_show() {
    local band="$1" dump="$2" side i v values
    for side in bandsLeft bandsRight; do
        values="$(tr ' ' '\n' <<<"$dump" | sed -n "s/^$side=//p" | tr ',' ' ')"
        i=0
        for v in $values; do
            if [ "$i" = "$band" ]; then
                above "$v" 0.4 && below "$v" 0.6 || { FOUND="$side band $band reads $v"; return 1; }
            else
                below "$v" 0.05 || { FOUND="$side band $i reads $v"; return 1; }
            fi
            i=$((i + 1))
        done
    done
}
# play_and_check HZ BAND: a tone of HZ at half scale raises BAND (and only
# BAND) on both sides. A loaded machine may let the tone or the capture skip
# a moment (a click is heard in every band), so a few readings are taken.
play_and_check() {
    local hz="$1" band="$2" attempt dump
    "$TONE" --tone "$hz" 0.5 --seconds 30 >/dev/null 2>"$TEST_DIR/tone.err" &
    local tone=$!
    wait_for "the $hz Hz tone reaches band $band" 10 eval 'above "$(band_of bandsLeft '"$band"')" 0.4'
    FOUND=""
    for attempt in $(seq 1 10); do
        sleep 0.2
        dump="$("$PUBLISHER" --dump)"
        bands_show "$band" "$dump" && break
        [ "$attempt" -lt 10 ] || fail "$hz Hz: $FOUND"
    done
    kill "$tone"
    wait "$tone" 2>/dev/null || true
    echo "ok: $hz Hz at half scale: band $band reads $(tr ' ' '\n' <<<"$dump" | sed -n 's/^bandsLeft=//p' |
        cut -d, -f$((band + 1))), the others stay below 0.05"
    wait_for "silence after the $hz Hz tone" 10 levels_near_zero
}
play_and_check 150 0
play_and_check 1000 4
play_and_check 3250 8
play_and_check 6250 11
play_and_check 12500 14
play_and_check 18000 15

# One side only.
"$TONE" --left 2000 0.8 --seconds 30 >/dev/null 2>&1 &
tone=$!
wait_for "the left tone is heard" 10 eval 'above "$(band_of bandsLeft 6)" 0.7'
sleep 0.3
below "$(band_of bandsRight 6)" 0.01 || fail "the right side hears the left tone: $(band_of bandsRight 6)"
levels="$(block_field levels)"
# The saver's "Left" is levelLeft / levelScale: 2/pi of the amplitude for a sine.
left="$(awk -v s="${levels%,*}" -v n="$(block_field levelScale)" 'BEGIN { print s / n }')"
above "$left" 0.45 && below "$left" 0.57 || fail "the left level reads $left"
below "${levels#*,}" 1 || fail "the right level reads ${levels#*,}"
echo "ok: a tone on the left raises the left band ($(band_of bandsLeft 6)) and level ($left) only"
kill "$tone"
wait "$tone" 2>/dev/null || true
wait_for "silence again" 10 levels_near_zero

stop_listen
expect_eq "$EXIT_CODE" 0 "SIGTERM ends lumio-listen with 0"
expect_eq "$(block_field running)" 0 "it leaves the block without a publisher"
