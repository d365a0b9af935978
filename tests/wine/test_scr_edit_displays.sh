# The Edit Displays page driven through window messages: the display's tree
# and the panel of each item (a screenshot of each); with the interactive
# preview open, a module deleted and another added, a control's source and
# range changed: each change is written as "Preview" and its saver reloads it
# within a second; Save (after its question) writes the change into the
# display's .LUM file. A preview hosted by the desktop (whose pixels Wine
# shows) goes from black to a picture when a module is added to an empty
# display.
source "$(dirname "$0")/lib.sh"
wine_begin scr_edit_displays 1024x768x24
source "$(dirname "$0")/sheet.sh"

TREE=1362
# mark: the savers' display name is overwritten, and a watcher in the
# background follows the block (every millisecond, in a process of its own)
# until a saver loads "Preview" again.
mark() {
    rm -f "$TEST_DIR/watch.out" "$TEST_DIR/watch.part"
    ( wine "$LUMIO_WIN_BIN/winprogs/publisher.exe" --display mark --watch Preview 8000 >"$TEST_DIR/watch.part" 2>/dev/null
        tr -d '\r' <"$TEST_DIR/watch.part" >"$TEST_DIR/watch.out" ) &
    until_true 20 'grep -q ready "$TEST_DIR/watch.part" 2>/dev/null' || fail "the block's watcher did not start"
}
# reloaded WHAT: since the mark the sheet asked for a reload, and a saver
# loaded "Preview" within a second of that request.
reloaded() {
    until_true 20 'test -f "$TEST_DIR/watch.out"' || fail "$1: the watcher did not end"
    local request loaded
    request="$(sed -n 's/^request=\([-0-9]*\) .*/\1/p' "$TEST_DIR/watch.out")"
    loaded="$(sed -n 's/.* loaded=\([-0-9]*\)$/\1/p' "$TEST_DIR/watch.out")"
    [ "$request" -ge 0 ] || fail "$1: the sheet set no reload request"
    [ "$loaded" -ge 0 ] || fail "$1: no saver reloaded \"Preview\""
    [ $((loaded - request)) -le 1000 ] || fail "$1: \"Preview\" was reloaded $((loaded - request)) ms after the request"
    echo "ok: $1: reload requested, \"Preview\" loaded $((loaded - request)) ms later"
}
# A section of a display file and its lines, without CRs.
section() { tr -d '\r' <"$1" | awk -v s="[$2]" '$0 == s { on = 1; next } /^\[/ { on = 0 } on'; }
# lit FILE: the share of the picture's pixels that are not (nearly) black.
lit() { convert "$1" -colorspace gray -threshold 2% -format '%[fx:mean]' info:; }
panel_of() {
    drv treeselect "$page" $TREE "$1" || fail "no tree item $1"
    panel="$(drv panel "$page")"
    [ -n "$panel" ] || fail "no panel for $1"
}

open_sheet edit
show_page $PAGE_EDIT
drv choose "$page" 1078 "[D] Plasma" || fail "no [D] Plasma in the page's list"
expect_eq "$(drv tree "$page" $TREE | paste -sd '|')" \
    "0 [D] Plasma|1 Palette|2 Standard|2 Custom|1 Modules|2 Plasma" "the tree of the display"
drv item "$(drv panel "$page")" 1388 >/dev/null || fail "the root's overview panel is not shown"
shot edit_tree
panel_of Standard
drv item "$panel" 1306 >/dev/null || fail "Standard opens the palette panel"
sleep 0.5
shot edit_standard_palette
panel_of Custom
drv item "$panel" 1018 >/dev/null || fail "Custom opens the palette editor"
sleep 0.5
shot edit_custom_palette
panel_of Plasma
expect_eq "$(drv text "$panel" 1038)" " Current settings for the Plasma module: " "the module panel's group"
expect_eq "$(drv text "$panel" 1086)" "Test Plasma Settings" "the module's test button"
expect_eq "$(drv text "$panel" 388)" "Roughness" "the first row is the first control"
sleep 0.5
shot edit_module_panel

# The interactive preview listens to every change.
drv command "$page" 1048
win="$(wait_window 30 InteractivePreviewClass "Preview Window")" || fail "no interactive preview window"
wait_window 30 WindowsScreenSaverClass Preview "$win" >/dev/null || fail "no saver inside the window"
drv move "$win" 720 460 300 300 # beside the sheet, out of its screenshots
until_true 20 'test "$(block_field displayName)" = Preview' || fail "the interactive preview shows $(block_field displayName)"
preview_file="$(find "$WINEPREFIX/drive_c/users" -name Preview.LUM | head -n1)"
[ -f "$preview_file" ] || fail "no Preview display was written"
display_file="$(dirname "$preview_file")/[D] Plasma.LUM"

mark
drv treekey "$page" $TREE 46 # Delete
expect_eq "$(drv tree "$page" $TREE | paste -sd '|')" "0 [D] Plasma|1 Palette|2 Standard|2 Custom|1 Modules" \
    "Delete removes the module from the tree"
reloaded "a deleted module"
[ -z "$(section "$preview_file" Plasma)" ] || fail "\"Preview\" still holds the deleted module"
expect_eq "$(drv state "$page" 1080 | cut -d' ' -f2)" 1 "an unsaved change enables Save"

mark
drv command "$page" 3101 # "Add Module", Bezier (kind 0)
expect_eq "$(drv tree "$page" $TREE | tail -n1)" "2 Bezier" "the added module is in the tree"
reloaded "an added module"
[ -n "$(section "$preview_file" Bezier)" ] || fail "\"Preview\" does not hold the added module"
panel="$(drv panel "$page")"
expect_eq "$(drv text "$panel" 1038)" " Current settings for the Bezier module: " "the new module's panel is open"

# The first row of the first page that every source may drive.
slot=""
for i in $(seq 0 9); do
    drv entries "$panel" $((228 + i)) 2>/dev/null | grep -qx Oscillate && { slot=$i; break; }
done
[ -n "$slot" ] || fail "no row of the Bezier panel offers Oscillate"
name="$(drv text "$panel" $((388 + slot)))"
echo "ok: row $slot, \"$name\", offers every source"
visible() { drv state "$panel" "$1" | cut -d' ' -f3; }
expect_eq "$(visible $((100 + slot))) $(visible $((260 + slot))) $(visible $((196 + slot)))" "1 0 0" \
    "with \"Set\" the value slider shows, the range and the sense do not"
mark
drv choose "$panel" $((228 + slot)) Oscillate || fail "Oscillate cannot be chosen"
expect_eq "$(visible $((100 + slot))) $(visible $((260 + slot))) $(visible $((196 + slot)))" "0 1 1" \
    "with \"Oscillate\" the range and the sense show, the value does not"
drv type "$panel" $((324 + slot)) 2
drv type "$panel" $((356 + slot)) 99999
high="$(drv text "$panel" $((356 + slot)))"
[ "$high" -lt 99999 ] || fail "a typed 99999 was not kept to the control's limit (shows $high)"
echo "ok: the high end is kept to the control's limit: $high"
reloaded "a changed source and range"
# (The last of the three changes may be written a moment after the first was loaded.)
until_true 5 'section "$preview_file" Bezier | grep -q "^$name=2 [-0-9]* 2 $high "' || true
line="$(section "$preview_file" Bezier | grep "^$name=" | cut -d= -f2)"
expect_eq "$(cut -d' ' -f1,3,4 <<<"$line")" "2 2 $high" "\"Preview\" holds $name oscillating over 2..$high"
sleep 0.5
shot edit_module_changed

# Save asks before replacing the listed display, then writes the change.
drv command "$page" 1080
drv answer "Replace Existing Settings?" 6 || fail "Save did not ask before replacing [D] Plasma"
until_true 10 'section "$display_file" Bezier | grep -q "^$name=2 "' || fail "the .LUM file does not hold the change"
expect_eq "$(section "$display_file" Bezier | grep "^$name=" | cut -d= -f2)" "$line" "the .LUM file holds the changed control"
[ -z "$(section "$display_file" Plasma)" ] || fail "the .LUM file still holds the deleted module"
until_true 5 'test "$(drv state "$page" 1080 | cut -d" " -f2)" = 0' || fail "Save stays enabled after saving"
echo "ok: saved, Save is disabled again"
drv command "$page" 1048
until_true 20 '! wintool find InteractivePreviewClass "Preview Window" >/dev/null' ||
    fail "\"Interactive...\" did not close the interactive preview"

# The pixels: a preview on the desktop, told of changes as another program's
# preview is (the block's external-preview flag): the module deleted leaves
# it black, a Plasma added fills it.
wine "$LUMIO_WIN_BIN/winprogs/publisher.exe" --request external >/dev/null 2>&1
desktop="$(drv desktop)"
start_win "$TEST_DIR/pixels.rc" 120 "$SCR" "/P$desktop"
wait_window 30 WindowsScreenSaverClass Preview "$desktop" >/dev/null || fail "no preview in the desktop window"
show_page $PAGE_EDIT
mark
drv treeselect "$page" $TREE Bezier || fail "no Bezier in the tree"
drv treekey "$page" $TREE 46
reloaded "the desktop's preview, the module deleted"
sleep 1
shot preview_empty
expect_eq "$(lit "$SHOTS/preview_empty.png")" 0 "a display without modules leaves every pixel black"
mark
drv command "$page" 3104
reloaded "the desktop's preview, a module added"
# A plasma cloud grows over some seconds, in colours that come and go.
until_true 20 'import -window root "$SHOTS/preview_added.png" && awk -v f="$(lit "$SHOTS/preview_added.png")" "BEGIN { exit !(f > 0.25) }"' ||
    fail "the added module does not draw in the preview (lit: $(lit "$SHOTS/preview_added.png"))"
echo "ok: the preview draws the added module: $(lit "$SHOTS/preview_added.png") of the screen lit"
wintool close "$(wintool find WindowsScreenSaverClass Preview "$desktop")"
expect_eq "$(wait_rc "$TEST_DIR/pixels.rc" 30)" 0 "the desktop's preview ends"

# A Sequencer: its panel offers the saved displays; one chosen and added is
# the sequence the display is saved with.
drv command "$page" 3122 # "Add Module", Sequencer (kind 21)
expect_eq "$(drv tree "$page" $TREE | tail -n1)" "2 Sequencer" "the Sequencer is in the tree"
panel="$(drv panel "$page")"
first="$(drv entries "$panel" 1019 | head -n1)"
[ -n "$first" ] || fail "the Sequencer panel offers no display"
drv entries "$panel" 1019 | grep -Eqx "Preview|Testing Current Settings|\[R\] Saved Sound Settings" &&
    fail "a display of a fixed role or a random display is offered to a sequence"
expect_eq "$(drv state "$panel" 1020 | cut -d' ' -f2)" 0 "\"-->\" waits for a choice"
drv select "$panel" 1019 0
expect_eq "$(drv text "$panel" 1024)" "$first" "the chosen display is named"
drv click "$panel" 1020
sleep 0.5
shot edit_sequencer
drv command "$page" 1080
drv answer "Replace Existing Settings?" 6 || fail "Save did not ask"
until_true 10 'section "$display_file" Sequencer | grep -qxF "0=$first"' || fail "the saved display has no sequence of $first"
expect_eq "$(section "$display_file" Sequencer | grep -E '^(SeqItems|0A)=' | paste -sd ' ')" "SeqItems=1 0A=16 1" \
    "one item, 16 seconds, cleared first"
echo "ok: the sequence holds $first"

# The Bitmap module's "Browse..." opens "Open Bitmap" inside the folder its
# path names, with a preview of the picture chosen in the list.
pictures="$WINEPREFIX/drive_c/pictures"
mkdir -p "$pictures"
convert -size 64x48 gradient:red-blue -type Palette -depth 8 "BMP3:$pictures/sample.bmp"
drv command "$page" 3120 # "Add Module", Bitmap (kind 19)
until_true 10 'panel="$(drv panel "$page")" && drv item "$panel" 1292 >/dev/null' || fail "no Bitmap panel"
expect_eq "$(drv text "$panel" 1300)" "*.rle *.dib" "the file types without graphics filters"
drv type "$panel" 1292 'C:\pictures'
drv command "$panel" 1299
until_true 20 'open="$(wintool find "#32770" "Open Bitmap")"' || fail "Browse opened no \"Open Bitmap\" dialog"
hook="$(drv panel "$open")"
[ -n "$hook" ] || fail "the dialog has no preview"
view="$(wintool find SysListView32 - "$(wintool find SHELLDLL_DefView - "$open")")" || fail "no file list in the dialog"
drv key "$view" 36 # Home: the first file
until_true 10 'test "$(drv text "$hook" 1062)" = 64x48x8bpp' ||
    fail "the preview says \"$(drv text "$hook" 1062)\" of a 64 x 48 picture of 8 bits"
echo "ok: the preview describes the picture: 64x48x8bpp"
sleep 0.5
shot open_bitmap
drv answer "Open Bitmap" 2
until_true 10 '! wintool find "#32770" "Open Bitmap" >/dev/null' || fail "the dialog did not close"

# A plug-in of the plug-in folder: "Plug-Ins" command 3001 is the first; its
# panel is built from the controls the library defines.
plugins="$(winepath -u "$(saver_value PlugInDir)" 2>/dev/null)"
mkdir -p "$plugins"
cp "$LUMIO_WIN_BIN/plugins/Orbits.dll" "$plugins/"
drv command "$page" 3001
until_true 10 'drv tree "$page" $TREE | grep -qx "2 PlugIn"' || fail "the plug-in is not in the tree"
until_true 10 'panel="$(drv panel "$page")" && test "$(drv text "$panel" 1038)" = " Current settings for the Orbits.dll PlugIn: "' ||
    fail "no panel of the Orbits.dll PlugIn"
expect_eq "$(drv text "$panel" 388) | $(drv text "$panel" 389) | $(drv text "$panel" $((228 + 1)))" "Bodies | Speed | Oscillate" \
    "the plug-in's rows are its own controls with their sources"
sleep 0.5
shot edit_plugin_panel
close_sheet edit cancel
