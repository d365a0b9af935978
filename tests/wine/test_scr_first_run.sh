# A fresh prefix without the saver's key: the first LUMIO.SCR /s makes the key,
# the folders under %APPDATA%\Lumio and the 18 factory displays, and plays the
# active one. A display that draws shows a moving picture, not a black screen.
source "$(dirname "$0")/lib.sh"
wine_begin scr_first_run 800x600x24
SCR="$LUMIO_WIN_BIN/LUMIO.SCR"
KEY='HKCU\Control Panel\Screen Saver.Lumio'

regval() {  # regval NAME: the data of a value of the saver's key
    wine reg query "$KEY" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}
block() { wine "$LUMIO_WIN_BIN/winprogs/publisher.exe" --dump 2>/dev/null | tr -d '\r'; }

wine reg query "$KEY" >/dev/null 2>&1 && fail "the template prefix already has the saver's key"

# shot FILE: the screen as raw RGB; prints "<non-black pixels>".
shot() {
    import -window root -depth 8 "rgb:$1"
    python3 -c "import sys; d=open(sys.argv[1],'rb').read(); print(sum(1 for i in range(0,len(d),3) if d[i:i+3]!=b'\0\0\0'))" "$1"
}

start_win "$TEST_DIR/first.rc" 60 "$SCR" /s
wait_window 30 WindowsScreenSaverClass "Screen Saver" >/dev/null || fail "no saver window on the first run"
for _ in $(seq 1 50); do seen="$(block)"; grep -q 'displayName=.' <<<"$seen" && break; sleep 0.2; done
expect_eq "$(regval Active)" "[R] Saved Sound Settings" "the first run made the sound-settings display active"
grep -q 'displayName=.' <<<"$seen" || fail "the first run shows no display"
echo "ok: the first run plays $(grep -o 'displayName=.*' <<<"$seen")"
xdotool key space
expect_eq "$(wait_rc "$TEST_DIR/first.rc" 20)" 0 "the first run ends by a key with 0"

version="$(wine reg query 'HKCU\Software\Lumio' 2>/dev/null | tr -d '\r' | grep -Eo '(Current Version|Build) +REG_DWORD +0x[0-9a-f]+' | tr -s ' ' | sort | tr '\n' ';')"
expect_eq "$version" "Build REG_DWORD 0x44d;Current Version REG_DWORD 0x7d0;" "the start wrote the product version 2000.1101"
appdata="$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')"
saved="$(regval LumioSav)"
expect_eq "$saved" "$appdata\\Lumio\\Saved" "LumioSav defaults to %APPDATA%\\Lumio\\Saved"
expect_eq "$(regval PlugInDir)" "$appdata\\Lumio\\PlugIns" "PlugInDir defaults to %APPDATA%\\Lumio\\PlugIns"
[ -n "$(regval LumioDir)" ] || fail "LumioDir was not written"
unix_saved="$(winepath -u "$saved" 2>/dev/null)"
count="$(find "$unix_saved" -maxdepth 1 -iname '*.LUM' | wc -l)"
expect_eq "$count" 18 "the 18 factory display files are in the settings folder"
[ -f "$unix_saved/[D] Bezier.LUM" ] && [ -f "$unix_saved/[R] Saved Sound Settings.LUM" ] ||
    fail "factory display files named as expected"

# A drawing display: the picture is not black and its colours move.
wine reg add "$KEY" /v Active /t REG_SZ /d "[D] Plasma" /f >/dev/null 2>&1
start_win "$TEST_DIR/plasma.rc" 60 "$SCR" /s
wait_window 30 WindowsScreenSaverClass "Screen Saver" >/dev/null || fail "no saver window for [D] Plasma"
lit=0
for _ in $(seq 1 40); do
    lit="$(shot "$TEST_DIR/a.rgb")"
    [ "$lit" -gt 10000 ] && break
    sleep 0.25
done
[ "$lit" -gt 10000 ] || fail "the [D] Plasma screen stays black ($lit lit pixels)"
echo "ok: [D] Plasma lights $lit pixels"
sleep 0.5
shot "$TEST_DIR/b.rgb" >/dev/null
cmp -s "$TEST_DIR/a.rgb" "$TEST_DIR/b.rgb" && fail "two screenshots half a second apart are identical"
echo "ok: two screenshots half a second apart differ"
xdotool key space
expect_eq "$(wait_rc "$TEST_DIR/plasma.rc" 20)" 0 "the [D] Plasma run ends by a key with 0"
