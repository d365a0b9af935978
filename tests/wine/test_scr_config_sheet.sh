# The configuration sheet driven through window messages: its five pages in
# order (a screenshot of each), Help saying plainly that no help file is
# installed, Cancel leaving every setting as it was, OK
# writing exactly what was changed, and the quick preview running in its
# frame (its window and the shared block's counters; its pixels from the same
# preview command in a window with a surface of its own, since Wine never
# shows another process's child window).
source "$(dirname "$0")/lib.sh"
wine_begin scr_config_sheet 1024x768x24
source "$(dirname "$0")/sheet.sh"

# The pages in order, each with a control of its own, and their screenshots.
open_sheet first
expect_eq "$(drv tabs "$sheet" | paste -sd '|')" "Choose Display|Edit Displays|Auxiliary Settings|Sound|Video Mode" \
    "the sheet's five pages in order"
own_control=(1329 1362 1324 1336 1375)
for i in 0 1 2 3 4; do
    show_page "$i"
    drv item "$page" "${own_control[$i]}" >/dev/null || fail "page $i is not the page it should be"
    # The Video Mode page asks DirectDraw for the modes, which takes a moment.
    [ "$i" = 4 ] && until_true 20 'test -n "$(drv entries "$page" 1043)"'
    sleep 1
    shot "page$i"
done
echo "ok: each page is the one its tab names"

# Help without a help file: a message says so, and the sheet goes on.
show_page $PAGE_CHOOSE
drv command "$page" 1298
box="$(wait_window 20 '#32770' Help)" || fail "Help without a help file shows no message"
said="$(wintool texts "$box")"
grep -q 'CorvHelp.CHM" is not installed, so there is no help to show.' <<<"$said" || fail "Help says: $said"
shot help_missing
drv command "$box" 1
until_true 10 '! wintool find "#32770" Help >/dev/null' || fail "the help message does not close"
[ -n "$(drv sheet)" ] || fail "the sheet went with the help message"
echo "ok: Help without a help file says so"
close_sheet first ok
[ -n "$(saver_value BlankTimeout)" ] || fail "OK wrote no options"
echo "ok: OK writes the options even when nothing was changed"

# Cancel: a display chosen, the quick preview switched, options changed on
# their page, a video mode set; afterwards the settings are as before.
before="$(saver_settings)"
open_sheet cancel
show_page $PAGE_CHOOSE
drv choose "$page" 1078 "[D] Plasma" || fail "no [D] Plasma in the list"
expect_eq "$(saver_value Active)" "[D] Plasma" "a chosen display is active at once"
drv click "$page" 1323
show_page $PAGE_AUXILIARY
drv click "$page" 1354
drv slide "$page" 1324 30
show_page $PAGE_VIDEO
until_true 20 'test -n "$(drv entries "$page" 1043)"'
drv select "$page" 1043 1
drv click "$page" 1106
[ -n "$(saver_value '\\.\Display1')" ] || fail "Set stored no video mode"
show_page $PAGE_CHOOSE
close_sheet cancel cancel
expect_eq "$(saver_settings)" "$before" "Cancel leaves every setting as it was"

# OK: the quick preview ticked (it was off), a display chosen, an option
# changed: exactly those values change.
wine reg add "$SAVER_KEY" /v Preview /t REG_BINARY /d 00000000 /f >/dev/null 2>&1
before="$(saver_settings)"
open_sheet changes
show_page $PAGE_CHOOSE
frame="$(drv item "$page" 1329)"
sleep 1
wintool find WindowsScreenSaverClass Preview "$frame" >/dev/null && fail "a quick preview runs while switched off"
drv choose "$page" 1078 "[D] Plasma"
drv click "$page" 1323
expect_eq "$(drv state "$page" 1323 | cut -d' ' -f1)" 1 "Enable Quick Preview is ticked"
child="$(wait_window 30 WindowsScreenSaverClass Preview "$frame")" || fail "no quick preview in its frame"
IFS='|' read -r _ _ childRect _ _ _ <<<"$(wintool info "$child")"
expect_eq "$childRect" "$(drv client "$frame")" "the quick preview fills its frame"
until_true 20 'test "$(block_field displayName)" = "[D] Plasma"' || fail "the quick preview shows $(block_field displayName)"
expect_eq "$(block_field saverCount) $(block_field blockUserCount)" "1 2" \
    "the quick preview runs as a saver; it and the sheet use the block"
shot quick_preview
show_page $PAGE_AUXILIARY
until_true 20 'test "$(block_field saverCount)" = 0' || fail "the quick preview did not stop when its page was left"
echo "ok: leaving the page stops the quick preview"
drv click "$page" 1354
close_sheet changes ok
changed="$( (diff <(echo "$before") <(saver_settings) || true) | sed -n 's/^[<>]     \([^ ]*\) .*/\1/p' | sort -u |
    paste -sd ' ')"
expect_eq "$changed" "Active DisableMouse Preview" "OK changes exactly the values the pages changed"
expect_eq "$(saver_value Active) $(saver_value Preview) $(saver_value DisableMouse)" "[D] Plasma 01000000 01000000" \
    "the values hold what was chosen"
expect_eq "$(block_field blockUserCount)" 0 "the sheet counted itself off the block"

# The preview command the page starts ("/P" and a window), in a window with
# its own surface: the desktop's.
desktop="$(drv desktop)"
start_win "$TEST_DIR/pixels.rc" 60 "$SCR" "/P$desktop"
wait_window 30 WindowsScreenSaverClass Preview "$desktop" >/dev/null || fail "no preview in the desktop window"
until_true 20 'test "$(block_field displayName)" = "[D] Plasma"'
# Plasma's palette has dark moments, so one dark screenshot proves nothing.
until_true 20 'shot preview_pixels >/dev/null && not_black "$SHOTS/preview_pixels.png"' || fail "the preview drew nothing"
echo "ok: the preview draws"
