# An installation for one user: "Just for me" moves the folder into the
# user's profile, the saver stays there (not in the System folder), the file
# types and the uninstall entry go into the user's keys and none into the
# machine's; UnInstall then leaves the prefix as before apart from its copy.
# The distribution carries the WinAMP plug-in's installer but not the
# companion's: the sound page offers only the plug-in. It also carries a
# stand-in of the taskbar launcher: installed into the Startup folder and
# started, then closed and removed by UnInstall when the user says so.
source "$(dirname "$0")/lib.sh"
wine_begin setup_user 1024x768x24
source "$(dirname "$0")/sheet.sh"
source "$(dirname "$0")/setup.sh"
make_dist
printf 'MZ' >"$DIST_UNIX/CorvAMP.EXE"
cp "$LUMIO_WIN_BIN/winprogs/launcher_standin.exe" "$DIST_UNIX/Launcher.EXE"
STARTUP="$WINEPREFIX/drive_c/users/root/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/StartUp"
wintool screen >/dev/null
prefix_state | sort >"$TEST_DIR/before.txt"
HOME_WIN='C:\users\root\AppData\Local\Programs\Lumio'
HOME_DIR="$WINEPREFIX/drive_c/users/root/AppData/Local/Programs/Lumio"

open_wizard user
on_page 0
drv click "$page" 1391
expect_eq "$(drv text "$page" 1100)" "$HOME_WIN" "just for me offers a folder in the user's profile"
sleep 0.5
shot user_page0
wiz press "$wizard" next
on_page 1
expect_eq "$(drv state "$page" 1058)" "1 1 1" "with the launcher in the distribution its option is offered, ticked"
wiz press "$wizard" next
on_page 2
for id in 1062 1345 1346 1353 1101 1386 1389; do
    expect_eq "$(drv state "$page" "$id" | cut -d' ' -f3)" 0 "without the companion's installer control $id is hidden"
done
for id in 1063 1387 1388; do
    expect_eq "$(drv state "$page" "$id" | cut -d' ' -f3)" 1 "with the plug-in's installer control $id is shown"
done
expect_eq "$(drv state "$page" 1063)" "1 1 1" "Install plugin for WinAMP is offered, ticked"
sleep 0.5
shot user_page2_winamp
# Not wanted this time: the stand-in installer is not started.
drv click "$page" 1063
wiz press "$wizard" next
on_page 3
install_on_page3 user
finish_wizard user

[ -f "$HOME_DIR/LUMIO.SCR" ] || fail "the saver is not in the user's folder"
[ ! -e "$WINEPREFIX/drive_c/windows/system32/LUMIO.SCR" ] || fail "a user's install wrote into the System folder"
reg_default() { wine reg query "$1" /ve 2>/dev/null | tr -d '\r' | awk -F '    ' 'NF >= 4 { print $4 }'; }
expect_eq "$(reg_default 'HKCU\Software\Classes\Lumio\shell\open\command')" "$HOME_WIN\\LUMIO.SCR /S %1" \
    "the user's .LUM files open with the user's saver"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumio' /v DisplayName >/dev/null 2>&1 ||
    fail "no uninstall entry for the user"
! wine reg query "$UNINSTALL_KEY" >/dev/null 2>&1 || fail "a user's install wrote the machine's uninstall entry"
! wine reg query 'HKLM\Software\Classes\.LUM' >/dev/null 2>&1 || fail "a user's install wrote the machine's file types"
echo "ok: everything of a user's install is in the user's folder and keys"
[ -f "$HOME_DIR/Launcher.EXE" ] && [ -f "$STARTUP/Launcher.LNK" ] || fail "the launcher was not installed"
launcher="$(wait_window 20 "SS Launcher v3.0" -)" || fail "the installed launcher was not started"
echo "ok: the launcher is installed into the Startup folder and running"

uninstall_from "$HOME_WIN\\UnInstall.EXE" 6
wintool find "SS Launcher v3.0" - >/dev/null && fail "the launcher still runs after UnInstall"
echo "ok: UnInstall closed the launcher"
wiz answer 'UnInstall Complete' 1
until_true 30 '! wiz box "UnInstall Complete" >/dev/null'
expect_as_before
