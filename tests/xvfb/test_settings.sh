# `lumio settings` driven with the mouse and the keyboard: a display chosen
# on Choose Display, a page turned with Ctrl+PageDown, the display's palette
# brightness moved to 0 for all three channels on Edit Displays, Save (with
# its question), OK. The preview follows the change (its picture goes dark),
# the display file differs from before by exactly the three brightness
# values, and settings.reg by exactly "Active". The windows of every page
# are kept as screenshots when LUMIO_SETTINGS_SHOTS names a folder.
source "$(dirname "$0")/lib.sh"
xvfb_begin settings 1280x800x24

LAYOUT="$TEST_DIR/layout.txt"
REG="$XDG_CONFIG_HOME/lumio/settings.reg"
SAVED="$XDG_DATA_HOME/lumio/Saved"
SHOTS="${LUMIO_SETTINGS_SHOTS:-}"

# The middle of a control the window drew, in window coordinates.
at() { awk -F'\t' -v n="$1" '$1 == n { print int($2 + $4 / 2), int($3 + $5 / 2); found = 1; exit } END { exit !found }' "$LAYOUT"; }
rect() { awk -F'\t' -v n="$1" '$1 == n { print $2, $3, $4, $5; found = 1; exit } END { exit !found }' "$LAYOUT"; }
# wait_for NAME: until the window has drawn that control (10 s).
wait_for() {
    local i
    for i in $(seq 1 100); do at "$1" >/dev/null 2>&1 && return 0; sleep 0.1; done
    fail "the window shows no \"$1\""
}
# A click as xdotool makes it: the press and the release at once, as a
# touchpad's tap (the window keeps the release for the next frame).
click_at() {
    xdotool mousemove --window "$wid" "$1" "$2" click 1
    sleep 0.3
}
click() {
    wait_for "$1"
    # shellcheck disable=SC2046
    click_at $(at "$1")
}
start_settings() {
    rm -f "$LAYOUT"
    LUMIO_SETTINGS_LAYOUT="$LAYOUT" "$LUMIO_BIN" settings --scale 1 >"$TEST_DIR/out.txt" 2>&1 &
    LUMIO_PID=$!
    wid=""
    for i in $(seq 1 150); do wid="$(xdotool search --name "Iridescent" 2>/dev/null | head -n1 || true)"; [ -n "$wid" ] && break; sleep 0.1; done
    [ -n "$wid" ] || { cat "$TEST_DIR/out.txt" >&2; fail "no settings window"; }
    wait_for "OK"
}
finish_settings() {
    click "OK"
    wait_exit "$LUMIO_PID" 10
    LUMIO_PID=""
    expect_eq "$EXIT_CODE" 0 "$1"
}
# The preview's picture: the pane's pixels in a screenshot of the window.
preview_shot() {
    local x y w h
    read -r x y w h < <(rect preview)
    import -window "$wid" -crop "${w}x${h}+${x}+${y}" +repage "$1"
}
shot() { [ -z "$SHOTS" ] || { mkdir -p "$SHOTS"; import -window "$wid" "$SHOTS/$1.png"; }; }

# A first run stores every option (OK writes them even when unchanged), so
# the second run's changes stand alone in the files.
"$LUMIO_BIN" list >/dev/null
start_settings
sleep 1
shot choose-display
finish_settings "OK without changes ends the settings with 0"
cp "$REG" "$TEST_DIR/before.reg"
cp "$SAVED/[D] Bezier.LUM" "$TEST_DIR/before.LUM"

start_settings
# Choose Display: "[D] Bezier" is at the list's top, scrolled into view.
# shellcheck disable=SC2046
xdotool mousemove --window "$wid" $(at "##displays")
for i in $(seq 1 12); do xdotool click 4; done
sleep 0.3
click "display:[D] Bezier"
expect_eq "$(saver_value "$XDG_CONFIG_HOME" Active)" "[D] Bezier" "choosing a display makes it Active"
sleep 1.5
expect_moving_picture "$wid" "the preview of the chosen display"
# The display's palette has dark moments of its own: the brightest of a
# few shots is the measure.
lit_before=0
for i in $(seq 1 10); do
    preview_shot "$TEST_DIR/preview-before.png"
    lit="$(lit_pixels "$TEST_DIR/preview-before.png")"
    [ "$lit" -le "$lit_before" ] || lit_before="$lit"
    sleep 0.2
done
[ "$lit_before" -ge 500 ] || fail "the preview shows almost nothing ($lit_before pixels lit at most)"

# The keyboard turns the page.
xdotool key ctrl+Next
wait_for "tree:Bezier"
echo "ok: Ctrl+PageDown turns to Edit Displays"
click "tree:Bezier"
wait_for "Beziers.value"
shot edit-displays-module
click "tree:Standard"
wait_for "Brightness.value"
click "All"
# The brightness slider's left end: 0 for red, green and blue.
read -r x y w h < <(rect "Brightness.value")
click_at $((x + 2)) $((y + h / 2))
shot edit-displays-palette
# The preview goes dark within a moment (a tenth of a second, give or take
# the machine's load) and stays so: five shots over a second after that.
dark_limit=$((lit_before / 50))
went_dark=""
for i in $(seq 1 30); do
    preview_shot "$TEST_DIR/preview-after.png"
    [ "$(lit_pixels "$TEST_DIR/preview-after.png")" -le "$dark_limit" ] && { went_dark=$i; break; }
    sleep 0.1
done
[ -n "$went_dark" ] || fail "the preview did not follow the brightness in 3 s ($lit_before pixels lit before)"
lit_after=0
for i in $(seq 1 5); do
    sleep 0.2
    preview_shot "$TEST_DIR/preview-after.png"
    lit="$(lit_pixels "$TEST_DIR/preview-after.png")"
    [ "$lit" -le "$lit_after" ] || lit_after="$lit"
done
[ "$lit_after" -le "$dark_limit" ] || fail "the preview did not stay dark ($lit_before pixels lit before, up to $lit_after after)"
echo "ok: the preview follows the change: dark from shot $went_dark after it on (up to $lit_before pixels lit before, up to $lit_after after)"

click "Save"
wait_for "question:Replace Existing Settings?"
shot question
click "Yes"
sleep 0.5
click "page:Auxiliary Settings"
wait_for "Blank screen timeout (minutes):"
shot auxiliary
click "page:Sound"
wait_for "Amplitude homing:"
shot sound
finish_settings "OK after the save ends the settings with 0"

# The display file: exactly the three brightness values. (A file keeps only
# what differs from the defaults, so they are new lines.)
diff "$TEST_DIR/before.LUM" "$SAVED/[D] Bezier.LUM" | grep '^[<>]' | tr -d '\r' >"$TEST_DIR/lum.diff" || true
cat "$TEST_DIR/lum.diff"
expect_eq "$(cat "$TEST_DIR/lum.diff")" "$(printf '> ScaleRed=0 0 0 100 7\n> ScaleGreen=0 0 0 100 7\n> ScaleBlue=0 0 0 100 7')" \
    "the display file changed only in the three channels' brightness"
# settings.reg: exactly "Active".
diff "$TEST_DIR/before.reg" "$REG" | grep '^[<>]' | tr -d '\r' >"$TEST_DIR/reg.diff" || true
cat "$TEST_DIR/reg.diff"
expect_eq "$(cat "$TEST_DIR/reg.diff")" "$(printf '< "Active"="[R] Saved Sound Settings"\n> "Active"="[D] Bezier"')" \
    "settings.reg changed only in Active"

# A signal ends the settings as Cancel does: an option the Auxiliary page
# stored at once (a preview listens) is put back. Before that, a damaged
# file offered for import is refused with a message and changes nothing.
cp "$REG" "$TEST_DIR/before-signal.reg"
ls "$SAVED" >"$TEST_DIR/saved-before.txt"
head -c 3000 /dev/urandom >"$TEST_DIR/junk.LUM"
start_settings
click "page:Edit Displays"
wait_for "tree:Modules"
# shellcheck disable=SC2046
xdotool mousemove --window "$wid" $(at "tree:Modules") click 3
click "menu:import"
wait_for "name text"
xdotool type --delay 20 "$TEST_DIR/junk.LUM"
xdotool key Return
wait_for "question:Import Displays"
shot import-refused
click "OK"
ls "$SAVED" | diff "$TEST_DIR/saved-before.txt" - >/dev/null || fail "the refused import changed the settings folder"
echo "ok: a damaged file is refused with a message, and the settings folder stays as it was"
# The keyboard alone: Ctrl+PageDown to the next page, Tab to its first
# slider, a number typed into it.
xdotool key ctrl+Next
wait_for "Seconds to display title:"
xdotool key Tab
sleep 0.3
xdotool type --delay 20 "10"
xdotool key Return
sleep 0.5
grep -q '"BlankTimeout"=hex:0a,00,00,00' "$REG" || fail "the typed timeout was not stored ($(grep BlankTimeout "$REG"))"
echo "ok: the keyboard alone sets the blank timeout to 10"
read -r x y w h < <(rect "Seconds to display title:")
click_at $((x + w - 3)) $((y + h / 2))
sleep 0.5
grep -q '"ShowName"=hex:78,00,00,00' "$REG" || fail "the moved slider was not stored at once ($(grep ShowName "$REG"))"
echo "ok: a slider's option is stored at once while the preview listens"
kill -TERM "$LUMIO_PID"
wait_exit "$LUMIO_PID" 10
LUMIO_PID=""
diff "$TEST_DIR/before-signal.reg" "$REG" >/dev/null || { diff "$TEST_DIR/before-signal.reg" "$REG" >&2; fail "SIGTERM left settings changed"; }
echo "ok: SIGTERM puts back what the pages wrote (exit code $EXIT_CODE)"
