# "/S <file>" plays that display file as "Testing Current Settings"; after the
# run "Active" is back and the test display is gone. The file is found as the
# third word, or as the fourth when the program's path has a blank.
source "$(dirname "$0")/lib.sh"
wine_begin scr_display_file
PUB="$LUMIO_WIN_BIN/winprogs/publisher.exe"
KEY='HKCU\Control Panel\Screen Saver.Lumio'

active() { wine reg query "$KEY" /v Active 2>/dev/null | tr -d '\r' | sed -n 's/^ *Active *REG_SZ *//p'; }
shown() {
    local seen
    for _ in $(seq 1 50); do
        seen="$(wine "$PUB" --dump 2>/dev/null | tr -d '\r' | sed -n 's/^displayName=//p')"
        [ -n "$seen" ] && { echo "$seen"; return 0; }
        sleep 0.2
    done
}
# run_saver PROGRAM ARGS...: one full-screen run; prints the display it showed.
run_saver() {
    rm -f "$TEST_DIR/s.rc"
    start_win "$TEST_DIR/s.rc" 60 "$@"
    wait_window 30 WindowsScreenSaverClass "Screen Saver" >/dev/null || fail "no saver window for $*"
    shown
    xdotool key space
    [ "$(wait_rc "$TEST_DIR/s.rc" 20)" = 0 ] || fail "$* did not end with 0"
}

# A first run makes the factory displays; one of them becomes the test file.
run_saver "$LUMIO_WIN_BIN/LUMIO.SCR" /s >/dev/null
SAVED="$(find "$WINEPREFIX/drive_c/users" -type d -path '*/Lumio/Saved' | head -n1)"
[ -d "$SAVED" ] || fail "no displays folder after the first run"
before="$(active)"
[ -n "$before" ] || fail "no Active display after the first run"
file="$(ls "$SAVED" | head -n1)"
[ -n "$file" ] || fail "no factory display files in $SAVED"
cp "$SAVED/$file" "$TEST_DIR/try.LUM"
winfile="Z:${TEST_DIR//\//\\}\\try.LUM"

mkdir -p "$TEST_DIR/My Saver"
cp "$LUMIO_WIN_BIN/LUMIO.SCR" "$TEST_DIR/My Saver/LUMIO.SCR"
for program in "$LUMIO_WIN_BIN/LUMIO.SCR" "$TEST_DIR/My Saver/LUMIO.SCR"; do
    expect_eq "$(run_saver "$program" /S "$winfile")" "Testing Current Settings" "$(basename "$(dirname "$program")")/LUMIO.SCR /S <file> plays the file"
    expect_eq "$(active)" "$before" "\"Active\" is back after the run"
    [ ! -e "$SAVED/Testing Current Settings.LUM" ] || fail "the test display is left behind"
    echo "ok: the test display is gone"
done

# A file argument that does not exist is ignored.
# (The factory's active display is a Random one, which shows one of the others.)
shown="$(run_saver "$LUMIO_WIN_BIN/LUMIO.SCR" /S 'Z:\no\such.LUM')"
case "$shown" in
    "$before" | "[D] "*) echo "ok: a missing file plays the Active display ($shown)" ;;
    *) fail "a missing file plays the Active display: expected '$before' or what it plays, got '$shown'" ;;
esac
