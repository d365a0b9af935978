# The interactive preview window: "Interactive..." on the Edit Displays page
# opens it with a saver inside that loads "Preview"; a display chosen on
# another page is written as "Preview" and reloaded by that saver; the
# window's placement is kept in "PreviewPos" (one off every screen is not
# used), and the page's end closes it keeping its placement.
source "$(dirname "$0")/lib.sh"
wine_begin scr_interactive_preview 1024x768x24
source "$(dirname "$0")/sheet.sh"

# le32 HEX BYTE: the little-endian 32-bit number at that byte of a hex string.
le32() {
    local h="${1:$(($2 * 2)):8}"
    echo $((0x${h:6:2}${h:4:2}${h:2:2}${h:0:2}))
}
placement_rect() {
    local v
    v="$(saver_value PreviewPos)"
    echo "$(le32 "$v" 28) $(le32 "$v" 32) $(le32 "$v" 36) $(le32 "$v" 40)"
}
window_gone() { ! wintool find InteractivePreviewClass "Preview Window" >/dev/null; }
# toggle: "Interactive..." (hidden until F10 in the tree) is a command all the same.
toggle() {
    show_page $PAGE_EDIT
    drv command "$page" 1048
}
open_preview() {
    toggle
    win="$(wait_window 30 InteractivePreviewClass "Preview Window")" || fail "$1: no interactive preview window"
    child="$(wait_window 30 WindowsScreenSaverClass Preview "$win")" || fail "$1: no saver inside the window"
    until_true 20 'test "$(block_field displayName)" = Preview' || fail "$1: the saver inside shows $(block_field displayName)"
}

open_sheet first
close_sheet first ok

open_sheet preview
# (A Random display would show the displays it picks, not its own name.)
show_page $PAGE_CHOOSE
drv choose "$page" 1078 "[D] Plasma"
open_preview "the first opening"
expect_eq "$(drv rect "$win")" "0 0 300 300" "the window starts at 0,0 300 x 300"
# On a screen of 24 bits the window draws a 16-pixel textured frame of its own.
expect_eq "$(drv client "$win")" "16 16 284 284" "the picture lies inside a 16-pixel frame"
IFS='|' read -r _ _ childRect _ _ _ <<<"$(wintool info "$child")"
expect_eq "$childRect" "16 16 284 284" "the saver fills the window's picture"
expect_eq "$(block_field saverCount)" 1 "one saver runs in it"
sleep 1
shot interactive_preview
not_black "$SHOTS/interactive_preview.png" 300x300+0+0 || fail "the window's frame is not drawn"
echo "ok: the frame is drawn"

# A display chosen on the Choose Display page reaches the saver as "Preview".
preview_file="$(find "$WINEPREFIX/drive_c/users" -name Preview.LUM | head -n1)"
[ -f "$preview_file" ] || fail "no Preview display was written"
wine "$LUMIO_WIN_BIN/winprogs/publisher.exe" --display mark >/dev/null 2>&1
show_page $PAGE_CHOOSE
drv choose "$page" 1078 "[D] Star"
until_true 10 'grep -q "^\[Star\]" "$preview_file"' || fail "\"Preview\" was not rewritten with the chosen display"
until_true 10 'test "$(block_field displayName)" = Preview' || fail "the saver did not reload \"Preview\""
expect_eq "$(block_field reload)" 0 "the saver served the reload request"
expect_eq "$(saver_value Active)" "[D] Star" "\"Active\" names the chosen display, not \"Preview\""

# The placement: moved, closed, opened again where it was left.
drv move "$win" 100 120 400 330
toggle
until_true 20 window_gone || fail "\"Interactive...\" did not close the window"
until_true 20 'test "$(block_field saverCount)" = 0' || fail "the saver inside did not end"
expect_eq "$(placement_rect)" "100 120 500 450" "\"PreviewPos\" keeps where the window was"
open_preview "the second opening"
expect_eq "$(drv rect "$win")" "100 120 500 450" "the window opens where it was left"
toggle
until_true 20 window_gone

# A placement off every screen is not used.
wine reg add "$SAVER_KEY" /v PreviewPos /t REG_BINARY \
    /d 2C000000000000000100000000000000000000000000000000000000B80B0000B80B0000E40C0000E40C0000 /f >/dev/null 2>&1
open_preview "an opening after a placement off the screen"
expect_eq "$(drv rect "$win")" "0 0 300 300" "a placement off every screen gives the start rectangle"

# Closing the sheet closes the window, keeping its placement.
drv move "$win" 200 210 320 240
close_sheet preview cancel
window_gone || fail "the window outlived the sheet"
until_true 20 'test "$(block_field saverCount)" = 0' || fail "the saver inside outlived the sheet"
expect_eq "$(placement_rect)" "200 210 520 450" "the sheet's end keeps the placement"
