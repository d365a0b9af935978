# Both Windows programs are real PE32+ GUI programs that run under Wine and end
# cleanly (the saver when a key is pressed).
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
expect_eq "$(run_win 60 "$LUMIO_WIN_BIN/UnInstall.EXE")" 0 "UnInstall.EXE ends with 0"
out="$(timeout 60 wine "$LUMIO_WIN_BIN/winprogs/hello_console.exe" | tr -d '\r')"
expect_eq "$out" "lumio 2000.1101" "console test programs run under Wine"
