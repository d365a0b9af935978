# The installer end to end in a fresh prefix: Setup.EXE driven through its
# five pages (a screenshot of each) installs for all users; the saver runs
# from the System folder (/s, /p, /c) and .LUM files open with it; the
# uninstall entry and the version values are there. UnInstall.EXE, its
# question answered, then leaves the prefix's files and registry as they were
# before, apart from what it keeps (its relocated copy); a second run says
# there is nothing to remove.
source "$(dirname "$0")/lib.sh"
wine_begin setup_install 1024x768x24
source "$(dirname "$0")/sheet.sh"
source "$(dirname "$0")/setup.sh"
make_dist
SYS="$WINEPREFIX/drive_c/windows/system32"
HOME_DIR="$WINEPREFIX/drive_c/Program Files/Lumio"

# A first program run settles what any run of Wine writes, so the states
# compared differ only by what Setup and UnInstall did.
wintool screen >/dev/null
prefix_state | sort >"$TEST_DIR/before.txt"

open_wizard install
expect_eq "$(wiz title "$wizard")" "${PAGE_TITLES[0]}" "the wizard opens on its first page"
on_page 0
expect_eq "$(drv text "$page" 1100)" 'C:\Program Files\Lumio' "the folder offered is Program Files\\Lumio"
expect_eq "$(drv state "$page" 1390 | cut -d' ' -f1)" 1 "for all users is chosen"
expect_eq "$(wiz buttons "$wizard")" "0 1 0 1" "page 0 offers Next and Cancel"
sleep 0.5
shot page0_directory

wiz press "$wizard" next
on_page 1
expect_eq "$(drv state "$page" 1061)" "1 0 1" "a first installation loads the presets: ticked and fixed"
expect_eq "$(drv state "$page" 1058 | cut -d' ' -f2)" 0 "no launcher in the distribution: its option is off"
expect_eq "$(wiz buttons "$wizard")" "1 1 0 1" "page 1 offers Back, Next and Cancel"
[ -d "$HOME_DIR" ] || fail "leaving the first page did not make the folder"
sleep 0.5
shot page1_options

wiz press "$wizard" next
on_page 2
expect_eq "$(drv state "$page" 1062)" "0 0 1" "no companion installer: Install Auralis Pro unticked and off"
expect_eq "$(drv state "$page" 1063 | cut -d' ' -f3)" 0 "no WinAMP plug-in installer: its option is hidden"
sleep 0.5
shot page2_sound

wiz press "$wizard" next
on_page 3
expect_eq "$(wiz buttons "$wizard")" "1 0 0 1" "before installing page 3 offers only Back"
shot page3_before
install_on_page3 install
expect_eq "$(drv text "$page" 1351)" "Press the 'Next' button (below) to proceed..." "page 3 says how to go on"
shot page3_installed

finish_wizard install page4_configure

# What was installed.
for f in "$SYS/LUMIO.SCR" "$HOME_DIR/UnInstall.EXE" "$HOME_DIR/Lumio.EXE" "$HOME_DIR/ReadMe.TXT" \
    "$HOME_DIR/Settings/Preset.LUM" "$HOME_DIR/Install.LOG"; do
    [ -f "$f" ] || fail "not installed: $f"
done
cmp -s "$SYS/LUMIO.SCR" "$LUMIO_WIN_BIN/LUMIO.SCR" || fail "the System folder's LUMIO.SCR is not the program"
echo "ok: the saver is in the System folder, the program and UnInstall in the installation folder"
reg_value() { wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | NAME="$2" awk -F '    ' '$2 == ENVIRON["NAME"] { print $4 }'; }
reg_default() { wine reg query "$1" /ve 2>/dev/null | tr -d '\r' | awk -F '    ' 'NF >= 4 { print $4 }'; }
expect_eq "$(reg_default 'HKCR\.LUM')" "Lumio" ".LUM files are of the type Lumio"
expect_eq "$(reg_default 'HKCR\Lumio\shell\open\command')" 'C:\windows\system32\LUMIO.SCR /S %1' \
    "opening a .LUM file plays it full screen"
expect_eq "$(reg_default 'HKCR\Lumio\DefaultIcon')" 'C:\windows\system32\LUMIO.SCR,1' "the type's icon"
expect_eq "$(reg_value "$UNINSTALL_KEY" DisplayName)" "The Iridescent Screen Saver" "the uninstall entry"
expect_eq "$(reg_value "$UNINSTALL_KEY" UninstallString)" '"C:\Program Files\Lumio\UnInstall.EXE"' \
    "the uninstall command"
expect_eq "$(reg_value "$UNINSTALL_KEY" DisplayVersion)" "Lumio v2000.1101" "the entry's version"
expect_eq "$(reg_value 'HKCU\Software\Lumio' 'Current Version') $(reg_value 'HKCU\Software\Lumio' Build) $(reg_value 'HKCU\Software\Lumio' StructVer)" \
    "0x7d0 0x44d 0xe" "the version values 2000, 1101 and structure 14"
expect_eq "$(reg_value 'HKCU\Control Panel\Desktop' SCRNSAVE.EXE)" 'C:\windows\system32\LUMIO.SCR' \
    "it is the chosen screen saver"
expect_eq "$(saver_value LumioSav)" 'C:\Program Files\Lumio\Settings' "the settings folder"

# The saver from the System folder: /s, /p, /c.
start_win "$TEST_DIR/s.rc" 60 'C:\windows\system32\LUMIO.SCR' /s
w="$(wait_window 30 WindowsScreenSaverClass "Screen Saver")" || fail "/s opened no saver window"
sleep 1
shot saver_from_system
xdotool key space
expect_eq "$(wait_rc "$TEST_DIR/s.rc" 30)" 0 "the installed saver runs full screen (/s) and ends"
wine "$LUMIO_WIN_BIN/winprogs/wintool.exe" host 8000 >"$TEST_DIR/host.txt" 2>/dev/null &
until_true 10 'test -s "$TEST_DIR/host.txt"'
host="$(head -n1 "$TEST_DIR/host.txt" | tr -d '\r')"
start_win "$TEST_DIR/p.rc" 60 'C:\windows\system32\LUMIO.SCR' /p "$host"
wait_window 20 WindowsScreenSaverClass Preview "$host" >/dev/null || fail "/p made no preview in its host"
expect_eq "$(wait_rc "$TEST_DIR/p.rc" 30)" 0 "the installed saver previews (/p) until its host goes"
start_win "$TEST_DIR/c.rc" 60 'C:\windows\system32\LUMIO.SCR' /c
until_true 30 'sheet="$(drv sheet)" && [ -n "$sheet" ]' || fail "/c opened no configuration"
drv cancel "$sheet"
expect_eq "$(wait_rc "$TEST_DIR/c.rc" 30)" 0 "the installed saver opens its configuration (/c)"

# A .LUM file opened through the shell plays with the installed saver.
start_win "$TEST_DIR/open.rc" 60 start /wait 'C:\dist\Preset.LUM'
w="$(wait_window 30 WindowsScreenSaverClass "Screen Saver")" || fail "opening a .LUM file started no saver"
until_true 20 'test "$(block_field displayName)" = "Testing Current Settings"' ||
    fail "the opened file is not what plays: $(block_field displayName)"
echo "ok: a .LUM file opens with the installed saver"
xdotool key space
wait_rc "$TEST_DIR/open.rc" 30 >/dev/null

cp "$HOME_DIR/Install.LOG" "$TEST_DIR/Install.LOG"
echo "---- the installation's record ----"; tr -d '\r' <"$HOME_DIR/Install.LOG"; echo "----"

# UnInstall from the installation folder: it steps out, asks, removes.
uninstall_from 'C:\Program Files\Lumio\UnInstall.EXE'
shot uninstall_complete
wiz answer 'UnInstall Complete' 1
until_true 30 '! wiz box "UnInstall Complete" >/dev/null'
expect_as_before

# A second run finds nothing.
start_win "$TEST_DIR/un2.rc" 60 'C:\windows\ssui.exe'
expect_eq "$(wait_box UnInstall)" "There is nothing to remove: the Iridescent Screen Saver is not installed." \
    "a second UnInstall says there is nothing to remove"
wiz answer UnInstall 1
expect_eq "$(wait_rc "$TEST_DIR/un2.rc" 30)" 0 "and ends"
