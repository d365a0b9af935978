# LUMIO.SCR without arguments and with /c: the configuration entry opens (for
# now a note that the settings pages are not there yet) and ends with 0 when it
# is dismissed; /c:<window> makes that window its owner.
source "$(dirname "$0")/lib.sh"
wine_begin scr_configure
SCR="$LUMIO_WIN_BIN/LUMIO.SCR"
NOTE_TITLE="The Iridescent Screen Saver"

# configure NAME ARGS...: starts the entry, waits for its note and sets $note.
configure() {
    local name="$1"; shift
    start_win "$TEST_DIR/$name.rc" 60 "$SCR" "$@"
    note="$(wait_window 30 "#32770" "$NOTE_TITLE")" || fail "'$*': no configuration window"
    wintool find WindowsScreenSaverClass - >/dev/null && fail "'$*' started a saver window"
    true
}
dismiss() {
    wintool press "$note" 1 # OK
    expect_eq "$(wait_rc "$TEST_DIR/$1.rc" 20)" 0 "$2 ends with 0 when dismissed"
}

configure plain
wintool texts "$note" | grep -qx "The settings pages are not available yet." || fail "no note about the settings pages"
dismiss plain "the start without arguments"
for args in /c -C "/c:999999"; do
    configure c "$args"
    dismiss c "'$args'"
    rm -f "$TEST_DIR/c.rc"
done

wine "$LUMIO_WIN_BIN/winprogs/wintool.exe" host 60000 >"$TEST_DIR/host.out" 2>/dev/null &
for _ in $(seq 1 200); do [ -s "$TEST_DIR/host.out" ] && break; sleep 0.1; done
host="$(tr -d '\r' <"$TEST_DIR/host.out" | head -n1)"
configure owned "/c:$host"
IFS='|' read -r _ _ _ _ owner _ <<<"$(wintool info "$note")"
expect_eq "$owner" "$host" "/c:<window> is owned by that window"
dismiss owned "'/c:<window>'"
wintool close "$host"

# The same program under the name SETUP.EXE (any case) is the installer.
cp "$SCR" "$TEST_DIR/Setup.Exe"
for args in "" /c; do
    # shellcheck disable=SC2086
    start_win "$TEST_DIR/setup.rc" 60 "$TEST_DIR/Setup.Exe" $args
    note="$(wait_window 30 "#32770" "$NOTE_TITLE")" || fail "setup '$args': no window"
    wintool texts "$note" | grep -qx "The setup wizard is not available yet." || fail "setup '$args' is not the installer"
    echo "ok: Setup.Exe '$args' runs as the installer"
    dismiss setup "Setup.Exe '$args'"
    rm -f "$TEST_DIR/setup.rc"
done
