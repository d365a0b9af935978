# LUMIO.SCR's on-screen boxes and captures in a full-screen run: the display
# name's box at the top centre for "ShowName" seconds, seen on the screen as a
# textured box that stands still while the picture around it moves; Escape's
# frame-rate read-out at the top right until Escape again; S writes
# LUM-0001.BMP and on into the capture folder, each a picture of the screen.
source "$(dirname "$0")/lib.sh"
wine_begin scr_overlays 640x480x24
SCR="$LUMIO_WIN_BIN/LUMIO.SCR"
KEY='HKCU\Control Panel\Screen Saver.Lumio'
SHOTS="$TEST_DIR/shots"
mkdir -p "$SHOTS"
wine reg add "$KEY" /v Active /t REG_SZ /d "[D] Plasma" /f >/dev/null 2>&1
wine reg add "$KEY" /v ShowName /t REG_BINARY /d 04000000 /f >/dev/null 2>&1
wine reg add "$KEY" /v Capture /t REG_SZ /d "Z:${SHOTS//\//\\}" /f >/dev/null 2>&1

# region_changes GEOMETRY: pixels of that part of the screen that differ
# between two screenshots 0.4 s apart.
region_changes() {
    import -window root -crop "$1" +repage "$TEST_DIR/a.png"
    sleep 0.4
    import -window root -crop "$1" +repage "$TEST_DIR/b.png"
    compare -metric AE "$TEST_DIR/a.png" "$TEST_DIR/b.png" null: 2>&1 || true
}
# moving GEOMETRY WHAT: the picture there moves (a few tries: the palette has
# dark moments of its own).
moving() {
    local i
    for i in $(seq 1 8); do [ "$(region_changes "$1")" -gt 0 ] && { echo "ok: $2"; return 0; }; done
    fail "$2: nothing moves there"
}

start_win "$TEST_DIR/s.rc" 90 "$SCR" /s
h="$(wait_window 30 WindowsScreenSaverClass "Screen Saver")" || fail "no saver window"
box="$(wait_window 10 InfoMessageClass - "$h")" || fail "no box windows"
# The name's box (the first made) comes up with the display.
for _ in $(seq 1 30); do
    IFS='|' read -r cls title rect parent owner visible <<<"$(wintool info "$box")"
    [ "$visible" = 1 ] && break
    sleep 0.1
done
expect_eq "$cls|$visible" "InfoMessageClass|1" "the name's box is shown"
read -r left top right bottom <<<"$rect"
width=$((right - left)) height=$((bottom - top))
expect_eq "$top $((left + width / 2 - 320 <= 1 && 320 - left - width / 2 <= 1))" "0 1" "at the top centre"
[ "$width" -gt 60 ] && [ "$height" -gt 30 ] || fail "a box of ${width}x$height"
inside="$((width - 8))x$((height - 8))+$((left + 4))+$((top + 4))"
expect_eq "$(region_changes "$inside")" 0 "the box stands still on the screen"
lit="$(convert "$TEST_DIR/a.png" -colorspace Gray -threshold 5% -format '%[fx:int(mean*w*h+0.5)]' info:)"
[ "$lit" -gt $((width * height / 4)) ] || fail "the box is dark ($lit pixels lit)"
echo "ok: the box is painted ($lit pixels lit)"
moving "200x150+0+200" "the picture moves around it"
# Gone after its four seconds, and the picture shows there again.
for _ in $(seq 1 60); do
    IFS='|' read -r cls title rect parent owner visible <<<"$(wintool info "$box")"
    [ "$visible" = 0 ] && break
    sleep 0.1
done
expect_eq "$visible" 0 "the name's box hides after ShowName seconds"
moving "$inside" "the picture shows where the box was"

# Escape: the frame-rate read-out at the top right stands still until Escape again.
corner="40x12+596+4"
moving "$corner" "the top right corner moves before Escape"
xdotool key Escape
sleep 1
expect_eq "$(region_changes "$corner")" 0 "Escape's read-out covers the top right corner"
xdotool key Escape
sleep 0.5
moving "$corner" "Escape again takes it away"

# S held: captures LUM-0001.BMP and on, each a 640x480 picture of the screen.
xdotool keydown s
sleep 0.5
xdotool keyup s
sleep 0.5
ls "$SHOTS" >"$TEST_DIR/shots.txt"
grep -qx "LUM-0001.BMP" "$TEST_DIR/shots.txt" || fail "no LUM-0001.BMP ($(tr '\n' ' ' <"$TEST_DIR/shots.txt"))"
expect_eq "$(head -c 2 "$SHOTS/LUM-0001.BMP") $(identify -format '%wx%h' "$SHOTS/LUM-0001.BMP")" "BM 640x480" "S captures the screen"
echo "ok: holding S for 0.5 s wrote $(wc -l <"$TEST_DIR/shots.txt") captures"

xdotool key space
[ "$(wait_rc "$TEST_DIR/s.rc" 20)" = 0 ] || fail "the run did not end with 0"
echo "ok: the run ends with 0"
