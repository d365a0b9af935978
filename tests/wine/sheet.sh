# Helpers of the configuration sheet's Wine tests (sourced after lib.sh).
SCR="$LUMIO_WIN_BIN/LUMIO.SCR"
SAVER_KEY='HKCU\Control Panel\Screen Saver.Lumio'
SHOTS="${LUMIO_WINE_SHOTS:-$TEST_DIR/shots}"
mkdir -p "$SHOTS"

# Page indexes and a control that only that page has.
PAGE_CHOOSE=0 PAGE_EDIT=1 PAGE_AUXILIARY=2 PAGE_SOUND=3 PAGE_VIDEO=4

drv() { wine "$LUMIO_WIN_BIN/winprogs/sheet_driver.exe" "$@" 2>/dev/null | tr -d '\r'; }
block_dump() { wine "$LUMIO_WIN_BIN/winprogs/publisher.exe" --dump 2>/dev/null | tr -d '\r'; }
# block_field NAME: one field of the shared block as the publisher reads it
# (a field of a line of its own may hold blanks).
block_field() {
    local dump
    dump="$(block_dump)"
    if grep -q "^$1=" <<<"$dump"; then
        sed -n "s/^$1=//p" <<<"$dump" | head -n1
    else
        tr ' ' '\n' <<<"$dump" | sed -n "s/^$1=//p" | head -n1
    fi
}

# open_sheet NAME: LUMIO.SCR /c in the background; sets $sheet, the exit
# code lands in $TEST_DIR/NAME.rc.
open_sheet() {
    rm -f "$TEST_DIR/$1.rc"
    start_win "$TEST_DIR/$1.rc" 200 "$SCR" /c
    sheet=""
    for _ in $(seq 1 150); do
        sheet="$(drv sheet)" && [ -n "$sheet" ] && break
        sleep 0.2
    done
    [ -n "$sheet" ] || fail "$1: the configuration sheet did not open"
}

# close_sheet NAME ok|cancel: presses the button and waits for the process.
close_sheet() {
    drv "$2" "$sheet"
    expect_eq "$(wait_rc "$TEST_DIR/$1.rc" 60)" 0 "$1: the sheet closes with $2 and the program ends with 0"
}

# show_page INDEX: sets $page to that page's window.
show_page() {
    page="$(drv page "$sheet" "$1")"
    [ -n "$page" ] || fail "page $1 cannot be shown"
}

# saver_settings: every value of the saver's key and the grace period, sorted.
saver_settings() {
    wine reg query "$SAVER_KEY" 2>/dev/null | tr -d '\r' | grep '^    ' | sort
    wine reg query 'HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Winlogon' /v ScreenSaverGracePeriod 2>/dev/null |
        tr -d '\r' | grep '^    '
}
# saver_value NAME: the data of one value as reg query prints it.
saver_value() {
    wine reg query "$SAVER_KEY" /v "$1" 2>/dev/null | tr -d '\r' | NAME="$1" awk -F '    ' '$2 == ENVIRON["NAME"] { print $4 }'
}

# until_true SECONDS 'CODE': runs the shell code (quoted, so what it asks is
# asked anew each time) until it succeeds.
until_true() {
    local end=$((SECONDS + $1))
    while [ "$SECONDS" -lt "$end" ]; do
        eval "$2" && return 0
        sleep 0.2
    done
    return 1
}

# shot NAME: a screenshot of the whole screen into the shots folder.
shot() { import -window root "$SHOTS/$1.png"; echo "screenshot: $SHOTS/$1.png"; }
# not_black FILE [GEOMETRY]: the picture (or that part of it) is not all black.
not_black() {
    local mean
    mean="$(convert "$1" ${2:+-crop "$2"} -format '%[fx:mean]' info:)"
    awk -v m="$mean" 'BEGIN { exit !(m > 0.01) }'
}
