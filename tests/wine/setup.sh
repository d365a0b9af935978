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

# install_on_page3 NAME: presses Install on page 3 and waits for it to complete.
install_on_page3() {
    drv command "$page" 1349
    until_true 60 'test "$(drv text "$page" 1348)" = "Installation complete."' ||
        fail "$1: the installation did not complete: '$(drv text "$page" 1348)' $(wiz box 'Install Problem...')"
    until_true 10 'test "$(wiz buttons "$wizard")" = "0 1 0 0"' || fail "$1: after installing: buttons $(wiz buttons "$wizard")"
}

# finish_wizard NAME [SHOT]: from page 3 after installing, Next (a
# screenshot of the last page) and Finish.
finish_wizard() {
    wiz press "$wizard" next
    on_page 4
    expect_eq "$(wiz buttons "$wizard")" "0 0 1 0" "$1: the last page offers only Finish"
    if [ -n "${2:-}" ]; then sleep 0.5; shot "$2"; fi
    wiz press "$wizard" finish
    expect_eq "$(wait_rc "$TEST_DIR/$1.rc" 60)" 0 "$1: Setup ends with 0 after Finish"
}

# uninstall_from PATH [LAUNCHER]: UnInstall.EXE from the installation folder,
# its question answered Yes (and the launcher question, when one is expected,
# with LAUNCHER: 6 Yes, 7 No); fails unless it says it is done.
uninstall_from() {
    start_win "$TEST_DIR/un.rc" 120 "$1"
    expect_eq "$(wait_box UnInstall)" "Are you sure you want to remove the Iridescent Screen Saver from your system?" \
        "UnInstall asks first"
    expect_eq "$(wait_rc "$TEST_DIR/un.rc" 30)" 0 "the first UnInstall hands over to its copy and ends"
    [ -f "$WINEPREFIX/drive_c/windows/ssui.exe" ] || fail "no relocated copy in the Windows folder"
    wiz answer UnInstall 6
    if [ -n "${2:-}" ]; then
        expect_eq "$(wait_box 'UnInstall Launcher')" "Do you wish to uninstall the taskbar screen saver launcher?" \
            "UnInstall asks about the launcher"
        wiz answer 'UnInstall Launcher' "$2"
    fi
    expect_eq "$(wait_box 'UnInstall Complete')" "The Iridescent Screen Saver has been removed." \
        "UnInstall says it is done, and kept nothing"
}

# expect_as_before: the prefix now against before.txt differs only by the
# relocated UnInstall (ssui.exe), which UnInstall keeps; the difference is shown.
expect_as_before() {
    prefix_state | sort >"$TEST_DIR/after.txt"
    echo "---- the prefix after UnInstall against before Setup ----"
    local changes unexpected
    changes="$(diff "$TEST_DIR/before.txt" "$TEST_DIR/after.txt" || true)"
    echo "$changes"
    echo "----"
    unexpected="$(grep '^[<>]' <<<"$changes" | grep -v -e '^> F ./windows/ssui.exe ' || true)"
    [ -z "$unexpected" ] || fail "UnInstall left the prefix changed beyond its own copy"
    echo "ok: after UnInstall the prefix is as before Setup, apart from the relocated UnInstall (ssui.exe)"
}
