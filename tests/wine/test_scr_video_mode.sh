# Video modes in a Wine virtual desktop (which lists and switches modes): the
# Video Mode page lists the modes the system reports and stores the chosen
# one for the device; opened again it shows it. A full-screen saver runs in
# that mode and the desktop's comes back when it ends, when it blanks, and
# when a process that took a mode crashes; a stored mode the screen does not
# list is never applied.
source "$(dirname "$0")/lib.sh"
wine_begin scr_video_mode 1280x1024x24
source "$(dirname "$0")/sheet.sh"
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /t REG_SZ /d 1024x768 /f >/dev/null 2>&1
# No debugger for the crash below (one that is not there): the process just ends.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ \
    /d 'no-such-debugger.exe %ld %ld' /f >/dev/null 2>&1
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /t REG_SZ /d 1 /f >/dev/null 2>&1
# devmode_hex W H BITS FREQ: a 156-byte DEVMODEA as reg add takes it.
le32hex() { local v; v=$(printf '%08X' "$1"); echo "${v:6:2}${v:4:2}${v:2:2}${v:0:2}"; }
zeros() { printf "%0$(($1 * 2))d" 0; }
devmode_hex() {
    echo "$(zeros 36)9C000000$(zeros 64)$(le32hex "$3")$(le32hex "$1")$(le32hex "$2")$(zeros 4)$(le32hex "$4")$(zeros 32)"
}
probe() { wine "$LUMIO_WIN_BIN/winprogs/video_mode_probe.exe" "$@" 2>/dev/null | tr -d '\r'; }
DESK=1024x768x32
MODE_TEXT="     256 colors at 640x480 60Hz"
expect_eq "$(probe current)" "$DESK" "the virtual desktop's mode"

# The page: the system's modes, one chosen and stored for the device.
open_sheet first
show_page $PAGE_VIDEO
until_true 30 'test -n "$(drv entries "$page" 1043)"' || fail "the Video Mode page lists no modes"
entries="$(drv entries "$page" 1043)"
expect_eq "$entries" "$(probe modes)" "the page lists the modes DirectDraw reports"
echo "ok: $(wc -l <<<"$entries") modes listed"
index=$(($(grep -nxF -- "$MODE_TEXT" <<<"$entries" | head -n1 | cut -d: -f1) - 1))
[ "$index" -ge 0 ] || fail "no 8-bit 640x480 mode listed"
expect_eq "$(drv text "$page" 1040)" "Default" "no mode is stored at first"
drv select "$page" 1043 "$index"
drv click "$page" 1106
expect_eq "$(drv text "$page" 1040)" "$MODE_TEXT" "Set shows the mode the saver runs in"
expect_eq "$(saver_value '\\.\Display1' | wc -c)" 313 "the mode is stored as a 156-byte DEVMODE"
shot video_mode_page
close_sheet first ok
open_sheet again
show_page $PAGE_VIDEO
until_true 30 'test -n "$(drv entries "$page" 1043)"'
expect_eq "$(drv text "$page" 1040)|$(drv chosen "$page" 1043)" "$MODE_TEXT|$index" \
    "opened again, the page shows and selects the stored mode"
close_sheet again cancel

# run_saver NAME: a full-screen saver; waits for its window.
run_saver() {
    start_win "$TEST_DIR/$1.rc" 120 "$SCR" /s
    wait_window 30 WindowsScreenSaverClass "Screen Saver" >/dev/null || fail "$1: no saver window"
}
end_saver() {
    xdotool key space
    expect_eq "$(wait_rc "$TEST_DIR/$1.rc" 30)" 0 "$1: the saver ends on a key"
}

run_saver switched
# (Another process sees Wine's emulated depth as 32 bits; the size is the mode's.)
until_true 20 'test "$(probe current | cut -dx -f1-2)" = 640x480' || fail "the saver runs in $(probe current), not 640x480"
echo "ok: the saver runs in the stored mode"
end_saver switched
until_true 10 'test "$(probe current)" = "$DESK"' || fail "the desktop is left in $(probe current)"
echo "ok: the desktop's mode is back after the saver"

# The blank timeout (one minute): the screen stays black, the desktop's mode comes back.
wine reg add "$SAVER_KEY" /v BlankTimeout /t REG_BINARY /d 01000000 /f >/dev/null 2>&1
run_saver blanked
until_true 20 'test "$(probe current | cut -dx -f1-2)" = 640x480' || fail "the saver did not switch before its blank"
until_true 90 'test "$(probe current)" = "$DESK"' || fail "a blank saver keeps $(probe current)"
wintool find WindowsScreenSaverClass "Screen Saver" >/dev/null || fail "the blank saver's window went"
echo "ok: a blank saver gives the desktop its mode back and stays black"
end_saver blanked
wine reg add "$SAVER_KEY" /v BlankTimeout /t REG_BINARY /d F1000000 /f >/dev/null 2>&1

# A stored mode the screen does not list (1600x1200, 8 bits) is not applied.
wine reg add "$SAVER_KEY" /v '\\.\Display1' /t REG_BINARY /d "$(devmode_hex 1600 1200 8 0)" /f >/dev/null 2>&1
run_saver unlisted
sleep 3
expect_eq "$(probe current)" "$DESK" "a mode the screen does not list is never applied"
end_saver unlisted

# A crash with a mode taken: the crash handler puts the desktop's back. (A
# process that ends without giving it back leaves Wine in its mode, so this
# is the handler's doing.)
probe abandon 640 480 8 >/dev/null
[ "$(probe current)" != "$DESK" ] || fail "Wine itself put the mode back"
probe reset
until_true 10 'test "$(probe current)" = "$DESK"'
expect_eq "$(timeout 60 wine "$LUMIO_WIN_BIN/winprogs/video_mode_probe.exe" crash 640 480 8 2>/dev/null | tr -d '\r')" \
    switched "the probe took 640x480x8 and crashed"
until_true 10 'test "$(probe current)" = "$DESK"' || fail "after a crash the desktop is left in $(probe current)"
echo "ok: a crash puts the desktop's mode back"
