# Both Windows programs are real PE32+ GUI programs that run under Wine and end
# cleanly (the saver when a key is pressed, UnInstall's copy when its question
# is answered).
source "$(dirname "$0")/lib.sh"

pe_kind() {  # prints "<machine> <optional-header magic>" of a PE file
    python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], "rb").read()
off = struct.unpack_from("<I", d, 0x3c)[0]
assert d[off:off + 4] == b"PE\0\0", "no PE signature"
machine = struct.unpack_from("<H", d, off + 4)[0]
magic = struct.unpack_from("<H", d, off + 24)[0]
subsystem = struct.unpack_from("<H", d, off + 24 + 68)[0]
print(f"{machine:#06x} {magic:#05x} {subsystem}")
PY
}

for exe in LUMIO.SCR UnInstall.EXE; do
    [ -f "$LUMIO_WIN_BIN/$exe" ] || fail "$exe not built"
    # x86-64, PE32+, Windows GUI subsystem
    expect_eq "$(pe_kind "$LUMIO_WIN_BIN/$exe")" "0x8664 0x20b 2" "$exe is a PE32+ GUI program"
done

wine_begin smoke
# The saver runs until the user comes back: a key press ends it.
start_win "$TEST_DIR/scr.rc" 60 "$LUMIO_WIN_BIN/LUMIO.SCR" /s
wait_window 30 WindowsScreenSaverClass "Screen Saver" >/dev/null || fail "LUMIO.SCR /s shows no saver window"
xdotool key space
expect_eq "$(wait_rc "$TEST_DIR/scr.rc" 30)" 0 "LUMIO.SCR /s ends with 0 after a key press"
# UnInstall hands over to its copy, which asks before it removes what the
# saver's run made; No leaves it.
start_win "$TEST_DIR/un.rc" 60 "$LUMIO_WIN_BIN/UnInstall.EXE"
expect_eq "$(wait_rc "$TEST_DIR/un.rc" 30)" 0 "UnInstall.EXE ends with 0"
box=""
for _ in $(seq 1 150); do
    box="$(wine "$LUMIO_WIN_BIN/winprogs/wizard_driver.exe" box UnInstall 2>/dev/null | tr -d '\r')" && break
    sleep 0.2
done
expect_eq "$box" "Are you sure you want to remove the Iridescent Screen Saver from your system?" "its copy asks first"
wine "$LUMIO_WIN_BIN/winprogs/wizard_driver.exe" answer UnInstall 7 >/dev/null 2>&1
wine reg query 'HKCU\Control Panel\Screen Saver.Lumio' >/dev/null 2>&1 || fail "No removed the saver's settings"
echo "ok: No leaves the saver's settings"
out="$(timeout 60 wine "$LUMIO_WIN_BIN/winprogs/hello_console.exe" | tr -d '\r')"
expect_eq "$out" "lumio 2000.1101" "console test programs run under Wine"
