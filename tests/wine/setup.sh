# Helpers of the installer's Wine tests (sourced after lib.sh and sheet.sh):
# a distribution folder, the wizard driver, and snapshots of the prefix.
DIST_UNIX="$WINEPREFIX/drive_c/dist"
DIST='C:\dist'
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumio'

wiz() { wine "$LUMIO_WIN_BIN/winprogs/wizard_driver.exe" "$@" 2>/dev/null | tr -d '\r'; }

# make_dist: Setup.EXE (the saver under that name), UnInstall.EXE, the
# documents and one preset display, as a distribution carries them.
make_dist() {
    mkdir -p "$DIST_UNIX"
    cp "$LUMIO_WIN_BIN/LUMIO.SCR" "$DIST_UNIX/Setup.EXE"
    cp "$LUMIO_WIN_BIN/UnInstall.EXE" "$DIST_UNIX/UnInstall.EXE"
    printf 'The Iridescent Screen Saver\r\n' >"$DIST_UNIX/ReadMe.TXT"
    printf 'Licence\r\n' >"$DIST_UNIX/License.TXT"
    cp "$LUMIO_SOURCE_DIR/tests/wine/effect_over_bezier.LUM" "$DIST_UNIX/Preset.LUM"
}

# open_wizard NAME: Setup.EXE in the background; sets $wizard.
open_wizard() {
    rm -f "$TEST_DIR/$1.rc"
    start_win "$TEST_DIR/$1.rc" 250 "$DIST\\Setup.EXE"
    wizard=""
    until_true 30 'wizard="$(wiz wizard)" && [ -n "$wizard" ]' || fail "$1: the wizard did not open"
}

# on_page INDEX: waits until the wizard shows the page with that title; sets $page.
PAGE_TITLES=("The Iridescent Screen Saver -- Directory" "The Iridescent Screen Saver -- Install Options"
    "The Iridescent Screen Saver -- Sound Sync Options" "Installing..." "The Iridescent Screen Saver -- Configure")
on_page() {
    want_title="${PAGE_TITLES[$1]}"
    until_true 20 'test "$(wiz title "$wizard")" = "$want_title"' ||
        fail "page $1 was not shown (the frame says '$(wiz title "$wizard")')"
    page="$(wiz page "$wizard")"
}

# wait_box CAPTION: prints the text of the message box once it is there.
wait_box() {
    local text="" caption="$1"
    until_true 30 'text="$(wiz box "$caption")"' || fail "no message box '$caption'"
    echo "$text"
}

# prefix_state: the prefix's files and registry, in a form two states can be
# compared in: every file with its size, and every registry value (continued
# lines joined) without the time stamps. The registry is on disk once
# wineserver has ended. Wine's own description of the display adapter and
# monitor, which it writes anew whenever its display driver starts, is left out.
prefix_state() {
    wineserver -w
    (cd "$WINEPREFIX/drive_c" && find . -path ./users/root/Temp -prune -o -print | sort |
        while read -r f; do if [ -d "$f" ]; then echo "D $f"; else echo "F $f $(stat -c %s "$f")"; fi; done)
    for hive in system.reg user.reg; do
        sed -e ':a' -e '/\\$/N; s/\\\n *//; ta' -e 's/^\(\[.*\]\) [0-9]*$/\1/' -e '/^#time=/d' "$WINEPREFIX/$hive" |
            awk -v h="$hive" '/^\[/ { key = $0; next } NF { print h " " key " " $0 }' |
            grep -v -e '^system.reg \[System\\\\CurrentControlSet\\\\Control\\\\Class\\\\{4D36E96[8E]-' || true
    done
}
