# The companion player: with "AutoRun" a full-screen saver starts exactly the
# program registered under HKEY_LOCAL_MACHINE\Software\AuralisPro, asked to
# play; a preview never starts it; the saver that started it asks it to leave.
source "$(dirname "$0")/lib.sh"
wine_begin scr_companion
SCR="$LUMIO_WIN_BIN/LUMIO.SCR"
PUB="$LUMIO_WIN_BIN/winprogs/publisher.exe"

# The stand-in companion is wintool in a folder with a blank in its name.
mkdir -p "$TEST_DIR/Auralis Pro"
cp "$LUMIO_WIN_BIN/winprogs/wintool.exe" "$TEST_DIR/Auralis Pro/player.exe"
win() { echo "Z:${1//\//\\}"; }
register() { wine reg add 'HKLM\Software\AuralisPro' /ve /t REG_SZ /d "$1" /f >/dev/null 2>&1; }
wine reg add 'HKCU\Control Panel\Screen Saver.Lumio' /v AutoRun /t REG_DWORD /d 1 /f >/dev/null 2>&1
record="$TEST_DIR/started.txt"

# hold: a publisher keeps the block (companionRunning clear) for the whole run.
wine "$PUB" --hold 60000 --until "$(win "$TEST_DIR/stop")" >"$TEST_DIR/pub.out" 2>/dev/null &
HOLD_PID=$!
for _ in $(seq 1 200); do grep -q ready "$TEST_DIR/pub.out" 2>/dev/null && break; sleep 0.1; done

# run_saver ARGS...: a saver run in the background. The started companion may
# take the keyboard focus, so the runs are ended by a click on the saver (which
# lies on top of every window).
run_saver() {
    rm -f "$TEST_DIR/s.rc"
    start_win "$TEST_DIR/s.rc" 60 "$SCR" "$@"
}
wait_record() { for _ in $(seq 1 100); do [ -s "$record" ] && return 0; sleep 0.1; done; return 1; }

register "\"$(win "$TEST_DIR/Auralis Pro/player.exe")\" record $(win "$record") & del C:\\x"
run_saver /s
wait_window 30 WindowsScreenSaverClass "Screen Saver" >/dev/null || fail "no saver window"
wait_record || fail "the registered companion was not started"
started="$(tr -d '\r' <"$record")"
expect_eq "$started" "\"$(win "$TEST_DIR/Auralis Pro/player.exe")\" record $(win "$record") & del C:\\x /PPLAY" \
    "the registered program started as registered, asked to play, no shell between"
xdotool mousemove 500 500 click 1
expect_eq "$(wait_rc "$TEST_DIR/s.rc" 20)" 0 "the saver ends with 0"
seen="$(wine "$PUB" --dump 2>/dev/null | tr -d '\r')"
expect_eq "$(grep -o 'companionexit=.*' <<<"$seen")" "companionexit=1" "the saver that started it asks it to leave"

# Unquoted, a blank ends the program's name: no guessing which blank was
# meant, so nothing starts (a decoy at the shorter name would otherwise run).
rm -f "$record"
register "$(win "$TEST_DIR/Auralis Pro/player.exe") record $(win "$record")"
run_saver /s
wait_window 30 WindowsScreenSaverClass "Screen Saver" >/dev/null || fail "no saver window"
sleep 2
[ ! -e "$record" ] || fail "an unquoted path with a blank was guessed at"
echo "ok: an unquoted path with a blank starts nothing"
xdotool mousemove 500 500 click 1
expect_eq "$(wait_rc "$TEST_DIR/s.rc" 20)" 0 "the saver ends with 0"

# A preview never starts the companion.
rm -f "$record"
wine "$LUMIO_WIN_BIN/winprogs/wintool.exe" host 60000 >"$TEST_DIR/host.out" 2>/dev/null &
for _ in $(seq 1 200); do [ -s "$TEST_DIR/host.out" ] && break; sleep 0.1; done
host="$(tr -d '\r' <"$TEST_DIR/host.out" | head -n1)"
run_saver /p "$host"
wait_window 30 WindowsScreenSaverClass Preview "$host" >/dev/null || fail "no preview"
sleep 2
[ ! -e "$record" ] || fail "a preview started the companion"
echo "ok: a preview does not start the companion"
wintool close "$host"
expect_eq "$(wait_rc "$TEST_DIR/s.rc" 20)" 0 "the preview ends with 0"
touch "$TEST_DIR/stop"
wait "$HOLD_PID" || true
