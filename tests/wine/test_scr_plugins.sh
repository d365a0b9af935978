# LUMIO.SCR plays displays of plug-in modules: the two samples draw a moving
# picture through GDI on the saver's frame; a plug-in that crashes in its
# draw is stopped and recorded in "Exception" while the saver and the other
# plug-in go on; a display whose plug-in does not load falls back to the
# sound display, as any display that fails to load.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../plugin_display.sh"
wine_begin scr_plugins 640x480x24
SCR="$LUMIO_WIN_BIN/LUMIO.SCR"
KEY='HKCU\Control Panel\Screen Saver.Lumio'

regval() { wine reg query "$KEY" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"; }
shown() { wine "$LUMIO_WIN_BIN/winprogs/publisher.exe" --dump 2>/dev/null | tr -d '\r' | sed -n 's/^displayName=//p'; }
# lit FILE: the screen as raw RGB; prints how many pixels are not black.
lit() {
    import -window root -depth 8 "rgb:$1"
    python3 -c "import sys; d=open(sys.argv[1],'rb').read(); print(sum(1 for i in range(0,len(d),3) if d[i:i+3]!=b'\0\0\0'))" "$1"
}
# play NAME: makes NAME active and starts the saver; waits for its window.
play() {
    wine reg add "$KEY" /v Active /t REG_SZ /d "$1" /f >/dev/null 2>&1
    rm -f "$TEST_DIR/s.rc"
    start_win "$TEST_DIR/s.rc" 60 "$SCR" /s
    wait_window 30 WindowsScreenSaverClass "Screen Saver" >/dev/null || fail "no saver window for $1"
    for _ in $(seq 1 50); do [ -n "$(shown)" ] && break; sleep 0.2; done
}
stop() {
    xdotool key space
    expect_eq "$(wait_rc "$TEST_DIR/s.rc" 20)" 0 "$1: the saver ends with 0 at a key"
}
# display NAME MODULES...: a display of PlugIn modules in the settings folder.
display() {
    local name="$1"
    shift
    plugin_display "$SAVED/$name.LUM" "$@"
}

# A first run makes the folders.
play "[R] Saved Sound Settings"
stop "the first run"
SAVED="$(winepath -u "$(regval LumioSav)" 2>/dev/null)"
PLUGINS="$(winepath -u "$(regval PlugInDir)" 2>/dev/null)"
[ -d "$SAVED" ] && [ -d "$PLUGINS" ] || fail "no settings or plug-in folder after the first run"
cp "$LUMIO_WIN_BIN/plugins/Lines.dll" "$LUMIO_WIN_BIN/plugins/Orbits.dll" \
   "$LUMIO_WIN_BIN/test-plugins/CrashDoDrawFrame.dll" "$PLUGINS/"

display "Plugs" Lines.dll Orbits.dll
display "Lines only" Lines.dll
display "Orbits only" Orbits.dll
display "Crashing" CrashDoDrawFrame.dll Lines.dll
display "Missing" Gone.dll

for name in "Lines only" "Orbits only" "Plugs"; do
    play "$name"
    expect_eq "$(shown)" "$name" "$name plays"
    sleep 1.5
    a="$(lit "$TEST_DIR/a.rgb")"; sleep 0.5; b="$(lit "$TEST_DIR/b.rgb")"
    [ "$a" -ge 200 ] || fail "$name: the plug-ins drew almost nothing ($a pixels lit)"
    cmp -s "$TEST_DIR/a.rgb" "$TEST_DIR/b.rgb" && fail "$name: the picture does not move"
    echo "ok: $name draws a moving picture ($a, then $b pixels lit)"
    convert -size 640x480 -depth 8 "rgb:$TEST_DIR/b.rgb" "$TEST_DIR/$name.png" 2>/dev/null || true
    stop "$name"
done

wine reg add "$KEY" /v Exception /t REG_SZ /d "" /f >/dev/null 2>&1
play "Crashing"
sleep 2
[ ! -f "$TEST_DIR/s.rc" ] || fail "the saver ended when a plug-in crashed (exit $(cat "$TEST_DIR/s.rc"))"
expect_eq "$(regval Exception)" "Crashing.PlugIn" "the crash is recorded in \"Exception\""
a="$(lit "$TEST_DIR/a.rgb")"; sleep 0.5; b="$(lit "$TEST_DIR/b.rgb")"
[ "$b" -gt "$a" ] || fail "the other plug-in stopped drawing after the crash ($a, then $b pixels lit)"
echo "ok: the other plug-in goes on drawing ($a, then $b pixels lit)"
stop "Crashing"

# (The sound display is a Random one, which shows one of the saved displays,
# the test's own among them.)
play "Missing"
case "$(shown)" in
    "Missing" | "") fail "a display whose plug-in does not load falls back to the sound display: got '$(shown)'" ;;
    *) echo "ok: a display whose plug-in does not load falls back ($(shown))" ;;
esac
expect_eq "$(regval Active)" "[R] Saved Sound Settings" "the sound display becomes active"
stop "Missing"
