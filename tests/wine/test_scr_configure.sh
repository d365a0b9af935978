# LUMIO.SCR without arguments and with /c: the configuration sheet opens,
# ownerless, and the process ends with 0 when it is closed; /c:<window> makes
# that window the owner of the configuration entry's own (hidden) dialog.
source "$(dirname "$0")/lib.sh"
wine_begin scr_configure
SCR="$LUMIO_WIN_BIN/LUMIO.SCR"
drv() { wine "$LUMIO_WIN_BIN/winprogs/sheet_driver.exe" "$@" 2>/dev/null | tr -d '\r'; }

# configure NAME ARGS...: starts the entry, waits for its sheet and sets $sheet.
configure() {
    local name="$1"; shift
    start_win "$TEST_DIR/$name.rc" 90 "$SCR" "$@"
    sheet=""
    for _ in $(seq 1 150); do
        sheet="$(drv sheet)" && [ -n "$sheet" ] && break
        sleep 0.2
    done
    [ -n "$sheet" ] || fail "'$*': no configuration sheet"
    wintool find WindowsScreenSaverClass "Screen Saver" >/dev/null && fail "'$*' started a full-screen saver"
    true
}
dismiss() {
    drv cancel "$sheet"
    expect_eq "$(wait_rc "$TEST_DIR/$1.rc" 30)" 0 "$2 ends with 0 when the sheet closes"
}

configure plain
IFS='|' read -r _ _ _ _ owner _ <<<"$(wintool info "$sheet")"
expect_eq "$owner" 0 "the sheet has no owner window"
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
entry="$(wintool find "#32770" "")" || fail "no configuration entry dialog"
IFS='|' read -r _ _ _ _ owner _ <<<"$(wintool info "$entry")"
expect_eq "$owner" "$host" "/c:<window> owns the configuration entry"
dismiss owned "'/c:<window>'"
wintool close "$host"

# The same program under the name SETUP.EXE (any case) is the installer:
# its wizard opens on the first page, and Cancel ends it.
wiz() { wine "$LUMIO_WIN_BIN/winprogs/wizard_driver.exe" "$@" 2>/dev/null | tr -d '\r'; }
cp "$SCR" "$TEST_DIR/Setup.Exe"
for args in "" /c; do
    # shellcheck disable=SC2086
    start_win "$TEST_DIR/setup.rc" 60 "$TEST_DIR/Setup.Exe" $args
    wizard="$(for _ in $(seq 1 150); do wiz wizard && break; sleep 0.2; done)"
    [ -n "$wizard" ] || fail "setup '$args': no wizard"
    expect_eq "$(wiz title "$wizard")" "The Iridescent Screen Saver -- Directory" "Setup.Exe '$args' runs as the installer"
    wiz press "$wizard" cancel
    expect_eq "$(wait_rc "$TEST_DIR/setup.rc" 20)" 0 "Setup.Exe '$args' ends with 0 when cancelled"
    rm -f "$TEST_DIR/setup.rc"
done
