# LUMIO.SCR's on-screen boxes and captures in a full-screen run: the display
# name's box, a child window at the top centre, seen on the screen for
# "ShowName" seconds; Escape's frame-rate read-out at the top right until
# Escape again; S writes LUM-0001.BMP and on into the capture folder, each a
# picture of the screen; W makes BACK0001.BMP the tiled wallpaper.
source "$(dirname "$0")/lib.sh"
wine_begin scr_overlays 640x480x24
SCR="$LUMIO_WIN_BIN/LUMIO.SCR"
KEY='HKCU\Control Panel\Screen Saver.Lumio'
SHOTS="$TEST_DIR/shots"
mkdir -p "$SHOTS"
wine reg add "$KEY" /v Active /t REG_SZ /d "[D] Plasma" /f >/dev/null 2>&1
wine reg add "$KEY" /v ShowName /t REG_BINARY /d 04000000 /f >/dev/null 2>&1
wine reg add "$KEY" /v Capture /t REG_SZ /d "Z:${SHOTS//\//\\}" /f >/dev/null 2>&1

source "$(dirname "$0")/../box_checks.sh"

start_win "$TEST_DIR/s.rc" 90 "$SCR" /s
h="$(wait_window 30 WindowsScreenSaverClass "Screen Saver")" || fail "no saver window"
wait_window 10 InfoMessageClass - "$h" >/dev/null || fail "no box windows"
# The name's box comes up with the display.
box=""
for _ in $(seq 1 50); do box="$(wintool shown "$h" InfoMessageClass)" && break; sleep 0.1; done
[ -n "$box" ] || fail "no box is shown"
IFS='|' read -r cls title rect parent owner visible <<<"$(wintool info "$box")"
expect_eq "$cls|$visible|$parent" "InfoMessageClass|1|$h" "the name's box is shown, a child of the saver window"
read -r left top right bottom <<<"$rect"
width=$((right - left)) height=$((bottom - top))
expect_eq "$top $((left + width / 2 - 320 <= 1 && 320 - left - width / 2 <= 1))" "0 1" "at the top centre"
[ "$width" -gt 60 ] && [ "$height" -gt 30 ] || fail "a box of ${width}x$height"
inside="$((width - 8))x$((height - 8))+$((left + 4))+$((top + 4))"
expect_box root "$inside" "the name's box on the screen"
# Gone after its four seconds, and the picture shows there again.
for _ in $(seq 1 60); do
    IFS='|' read -r cls title rect parent owner visible <<<"$(wintool info "$box")"
    [ "$visible" = 0 ] && break
    sleep 0.1
done
expect_eq "$visible" 0 "the name's box hides after ShowName seconds"
expect_box_gone root "$inside" "the picture shows where the box was"

# Escape: the frame-rate read-out at the top right, until Escape again.
corner="40x12+596+4"
box_before root "$corner"
xdotool key Escape
expect_box root "$corner" "Escape's read-out at the top right"
xdotool key Escape
expect_box_gone root "$corner" "Escape again takes it away"

# S held: captures LUM-0001.BMP and on, each a 640x480 picture of the screen.
xdotool keydown s
sleep 0.5
xdotool keyup s
sleep 0.5
ls "$SHOTS" >"$TEST_DIR/shots.txt"
grep -qx "LUM-0001.BMP" "$TEST_DIR/shots.txt" || fail "no LUM-0001.BMP ($(tr '\n' ' ' <"$TEST_DIR/shots.txt"))"
expect_eq "$(head -c 2 "$SHOTS/LUM-0001.BMP") $(identify -format '%wx%h' "$SHOTS/LUM-0001.BMP")" "BM 640x480" "S captures the screen"
echo "ok: holding S for 0.5 s wrote $(wc -l <"$TEST_DIR/shots.txt") captures"

# W: BACK0001.BMP in the Windows directory, the desktop's tiled wallpaper.
WINDIR="$WINEPREFIX/drive_c/windows"
xdotool key w
for _ in $(seq 1 50); do [ -f "$WINDIR/BACK0001.BMP" ] && break; sleep 0.1; done
expect_eq "$(identify -format '%wx%h' "$WINDIR/BACK0001.BMP" 2>/dev/null)" "640x480" "W writes BACK0001.BMP in the Windows directory"
desktop() { wine reg query 'HKCU\Control Panel\Desktop' /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"; }
for _ in $(seq 1 30); do [ -n "$(desktop Wallpaper)" ] && break; sleep 0.2; done
expect_eq "$(desktop TileWallPaper)" 1 "the wallpaper is tiled"
expect_eq "$(desktop Wallpaper)" 'C:\windows\BACK0001.BMP' "the desktop shows it"

xdotool key space
[ "$(wait_rc "$TEST_DIR/s.rc" 20)" = 0 ] || fail "the run did not end with 0"
echo "ok: the run ends with 0"
