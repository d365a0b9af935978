# The installer leaves nothing behind when it does not install: a wizard
# cancelled on its Installing page after a new folder was typed (and made
# when its page was left, also going Back), and an installation folder that
# cannot be made or written, which the first page refuses with the reason,
# and an installation that fails halfway (the distribution lacks UnInstall.EXE,
# found after the saver was placed and its file types registered), which is
# rolled back on the real system and says why.
source "$(dirname "$0")/lib.sh"
wine_begin setup_refused 1024x768x24
source "$(dirname "$0")/sheet.sh"
source "$(dirname "$0")/setup.sh"
make_dist
wintool screen >/dev/null
prefix_state | sort >"$TEST_DIR/before.txt"

# Cancelled on page 3.
open_wizard cancel
on_page 0
wiz type "$page" 1100 'C:\Program Files\Corvane\Lumio'
wiz press "$wizard" next
on_page 1
[ -d "$WINEPREFIX/drive_c/Program Files/Corvane/Lumio" ] || fail "leaving page 0 did not make the folder"
wiz press "$wizard" back
on_page 0
wiz press "$wizard" next
on_page 1
wiz press "$wizard" next
on_page 2
wiz press "$wizard" next
on_page 3
wiz press "$wizard" cancel
expect_eq "$(wait_rc "$TEST_DIR/cancel.rc" 60)" 0 "a cancelled Setup ends with 0"
[ ! -e "$WINEPREFIX/drive_c/Program Files/Corvane" ] || fail "the folders made for the cancelled install stayed"
prefix_state | sort >"$TEST_DIR/after-cancel.txt"
diff "$TEST_DIR/before.txt" "$TEST_DIR/after-cancel.txt" || fail "a cancelled Setup changed the prefix"
echo "ok: a cancelled Setup leaves the prefix as it was"

# A drive that may not be written (as a read-only medium): the folder can
# neither be made on it nor, at its root, take a file.
ln -s /sys/kernel "$WINEPREFIX/dosdevices/r:"
open_wizard readonly
on_page 0
wiz type "$page" 1100 'R:\Lumio'
wiz press "$wizard" next
text="$(wait_box 'Invalid directory name!')"
grep -q '^R:\\Lumio' <<<"$text" && grep -q 'This folder cannot be created' <<<"$text" ||
    fail "the refusal does not say what failed: $text"
echo "ok: a folder that cannot be made is refused with the reason: ${text//$'\n'/ }"
sleep 0.5
shot refused_folder
wiz answer 'Invalid directory name!' 1
expect_eq "$(wiz title "$wizard")" "${PAGE_TITLES[0]}" "the wizard stays on its first page"
wiz type "$page" 1100 'R:\'
wiz press "$wizard" next
text="$(wait_box 'Invalid directory name!')"
grep -q 'Files cannot be written into this folder' <<<"$text" || fail "a folder that takes no file passed: $text"
echo "ok: a folder that takes no file is refused with the reason: ${text//$'\n'/ }"
wiz answer 'Invalid directory name!' 1
wiz press "$wizard" cancel
expect_eq "$(wait_rc "$TEST_DIR/readonly.rc" 60)" 0 "Setup cancelled after the refusals ends with 0"
prefix_state | sort >"$TEST_DIR/after-readonly.txt"
diff "$TEST_DIR/before.txt" "$TEST_DIR/after-readonly.txt" || fail "a refused folder left something in the prefix"
echo "ok: nothing is registered or left after the refused folders"

# Failing halfway: rolled back, said, and the wizard can still be cancelled.
rm "$DIST_UNIX/UnInstall.EXE"
prefix_state | sort >"$TEST_DIR/before-halfway.txt"
open_wizard halfway
on_page 0
for i in 1 2 3; do
    wiz press "$wizard" next
    on_page "$i"
done
drv command "$page" 1349
text="$(wait_box 'Install Problem...')"
grep -q 'UnInstall.EXE is missing from the folder Setup runs from (C:\\dist)' <<<"$text" ||
    fail "the failure does not say what failed: $text"
echo "ok: a failed installation says why: ${text//$'\n'/ }"
sleep 0.5
shot install_problem
wiz answer 'Install Problem...' 1
until_true 10 'test "$(wiz buttons "$wizard")" = "1 0 0 1"' || fail "after the failure: buttons $(wiz buttons "$wizard")"
echo "ok: after the failure page 3 offers Back and Cancel again"
[ ! -e "$WINEPREFIX/drive_c/windows/system32/LUMIO.SCR" ] || fail "the placed saver stayed after the failure"
wiz press "$wizard" cancel
expect_eq "$(wait_rc "$TEST_DIR/halfway.rc" 60)" 0 "Setup cancelled after the failure ends with 0"
prefix_state | sort >"$TEST_DIR/after-halfway.txt"
diff "$TEST_DIR/before-halfway.txt" "$TEST_DIR/after-halfway.txt" || fail "a failed installation left something in the prefix"
echo "ok: nothing is registered or left after an installation that failed halfway"
