# LUMIO.SCR /s: one full-screen window over the whole screen that only input
# ends; a second start only brings the first forward.
source "$(dirname "$0")/lib.sh"
wine_begin scr_fullscreen
SCR="$LUMIO_WIN_BIN/LUMIO.SCR"

# start_saver NAME: starts /s in the background; $h is its window.
start_saver() {
    start_win "$TEST_DIR/$1.rc" 60 "$SCR" /s
    h="$(wait_window 30 WindowsScreenSaverClass "Screen Saver")" || fail "$1: no full-screen saver window"
}
still_running() { sleep "$2"; [ ! -f "$TEST_DIR/$1.rc" ] || fail "$1 ended early (exit $(cat "$TEST_DIR/$1.rc"))"; echo "ok: $3"; }

# The window, its place and the picture.
start_saver first
IFS='|' read -r cls title rect parent owner visible <<<"$(wintool info "$h")"
expect_eq "$cls|$title|$visible" "WindowsScreenSaverClass|Screen Saver|1" "visible popup of the saver class"
expect_eq "$rect" "$(wintool screen)" "covers the virtual screen"
expect_eq "$parent" 0 "top-level window"
expect_eq "$(wintool foreground)" "WindowsScreenSaverClass|Screen Saver" "is the foreground window"
# The run is live: the display thread loaded the active display and the
# window counts itself in the shared block.
block() { wine "$LUMIO_WIN_BIN/winprogs/publisher.exe" --dump 2>/dev/null | tr -d '\r'; }
for _ in $(seq 1 50); do seen="$(block)"; grep -q 'displayName=.' <<<"$seen" && break; sleep 0.2; done
active="$(wine reg query 'HKCU\Control Panel\Screen Saver.Lumio' /v Active 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *Active *REG_SZ *//p')"
[ -n "$active" ] || fail "no Active display after the start"
# The factory's active display is a Random one: the run shows what it picked,
# one of the factory's other displays.
shown="$(grep -o 'displayName=.*' <<<"$seen")"
case "$shown" in
    "displayName=$active" | "displayName=[D] "*) echo "ok: the run loaded the Active display ($shown)" ;;
    *) fail "the run loaded the Active display: expected '$active' or what it plays, got '$shown'" ;;
esac
expect_eq "$(grep -o 'saverCount=[^ ]*' <<<"$seen") $(grep -o 'fullScreenCount=[^ ]*' <<<"$seen")" \
    "saverCount=1 fullScreenCount=1" "one full-screen saver counted in the shared block"
# The saver yields: the process at the idle class ("Priority" defaults to Low),
# the display thread below normal, the palette and window threads normal.
read -r class threads <<<"$(wintool priorities "$h")"
expect_eq "$class" 64 "the process runs at the idle priority class"
expect_eq "$(tr ' ' '\n' <<<"$threads" | grep -c -- '^-1$')" 1 "one thread (the display thread) below normal"
expect_eq "$(tr ' ' '\n' <<<"$threads" | grep -c -- '^0$')" 2 "the palette and window threads at normal"

# Another window taking the focus does not end it; a second /s brings it back
# to the front and ends at once, without a window of its own.
hostout="$TEST_DIR/host.out"
wine "$LUMIO_WIN_BIN/winprogs/wintool.exe" host 30000 >"$hostout" 2>/dev/null &
for _ in $(seq 1 100); do [ -s "$hostout" ] && break; sleep 0.1; done
expect_eq "$(wintool foreground)" "LumioTestHost|Preview Host" "another window took the focus"
still_running first 1 "deactivation does not end the saver"
expect_eq "$(run_win 30 "$SCR" /s)" 0 "second /s ends with 0"
expect_eq "$(wintool foreground)" "WindowsScreenSaverClass|Screen Saver" "second /s brought the first forward"
expect_eq "$(wintool find WindowsScreenSaverClass "Screen Saver")" "$h" "still the first saver's window"
wintool close "$(tr -d '\r' <"$hostout" | head -n1)" || true

# Keys that steer the run do not end it; any other key does.
xdotool key F9 Escape Tab
still_running first 1 "hot keys do not end the saver"
xdotool key space
expect_eq "$(wait_rc "$TEST_DIR/first.rc" 20)" 0 "a key press ends the saver with 0"

# A small twitch of the mouse is not the user; a real movement or a click is.
start_saver mouse
xdotool mousemove_relative 2 1
still_running mouse 1 "a 2-pixel mouse twitch does not end the saver"
xdotool mousemove_relative 150 100
expect_eq "$(wait_rc "$TEST_DIR/mouse.rc" 20)" 0 "mouse movement ends the saver with 0"
start_saver click
xdotool click 1
expect_eq "$(wait_rc "$TEST_DIR/click.rc" 20)" 0 "a mouse click ends the saver with 0"
