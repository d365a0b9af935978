# The Windows publisher, lumio-listen.exe, under Wine. What works here: it
# starts, says once that it finds no render device (no sound server: Wine's
# drivers find none) and keeps trying; a second one is refused; as a
# companion it leaves at the saver's request; --register makes it the
# companion LUMIO.SCR starts with "AutoRun", and the saver's end sends it
# away. With a sound server of the test's own, Wine offers its output as the
# default render device, but Wine 8 refuses loopback capture of it
# (AUDCLNT_E_WRONG_ENDPOINT_TYPE): the publisher says so once. Should a Wine
# capture it, the test checks that a tone is published instead.
source "$(dirname "$0")/lib.sh"
LUMIO_BUILD_DIR="$LUMIO_LINUX_BIN"
source "$(dirname "$0")/../xvfb/sound.sh"
wine_begin listen 800x600x24
LISTEN_EXE="$LUMIO_WIN_BIN/lumio-listen.exe"
PUB="$LUMIO_WIN_BIN/winprogs/publisher.exe"
SCR="$LUMIO_WIN_BIN/LUMIO.SCR"
win() { echo "Z:${1//\//\\}"; }
dump() { wine "$PUB" --dump 2>/dev/null | tr -d '\r'; }
wine_field() { dump | tr ' ' '\n' | sed -n "s/^$1=//p"; }
said_in() { grep -c -- "$2" "$1" 2>/dev/null || true; }
# run_listen LOG ARGS...: lumio-listen.exe in the background; its exit code
# appears in LOG.rc, its messages in LOG.
run_listen() {
    local log="$1"
    shift
    ( rc=0; wine "$LISTEN_EXE" "$@" >/dev/null 2>"$log" || rc=$?; echo "$rc" >"$log.rc" ) </dev/null &
}

# No sound server at all: nothing for Wine's drivers to offer.
mkdir -p -m 700 "$TEST_DIR/sound"
export PULSE_SERVER="unix:$TEST_DIR/sound/none"
printf 'autospawn = no\n' >"$TEST_DIR/sound/client.conf"
export PULSE_CLIENTCONFIG="$TEST_DIR/sound/client.conf" PULSE_COOKIE="$TEST_DIR/sound/cookie"
log="$TEST_DIR/alone.err"
run_listen "$log" /PPLAY
for _ in $(seq 1 150); do [ "$(said_in "$log" "no output device")" -ge 1 ] && break; sleep 0.1; done
sleep 5 # two more tries
expect_eq "$(said_in "$log" "the sound server has no output device to listen to (no render device)")" 1 \
    "no render device: said once in 5 s of tries"
[ ! -e "$log.rc" ] || fail "it gave up: $(cat "$log")"
expect_eq "$(wine_field running)" 0 "no publisher in the block meanwhile"
rc=$(run_win 30 "$LISTEN_EXE")
expect_eq "$rc" 3 "a second lumio-listen.exe is refused"
wine "$PUB" --request companionexit >/dev/null 2>&1
expect_eq "$(wait_rc "$log.rc" 10)" 0 "as a companion it leaves at the saver's request, with 0"
grep -q "a saver asked its companion to leave" "$log" || fail "$(cat "$log")"

# A sound server of the test's own: Wine's default render device is its null sink.
if command -v pulseaudio >/dev/null && [ -x "$TONE" ]; then
    sound_begin
    start_sound_server
    log="$TEST_DIR/server.err"
    run_listen "$log" /PPLAY
    for _ in $(seq 1 150); do grep -q "hearing\|cannot be captured" "$log" 2>/dev/null && break; sleep 0.1; done
    if grep -q "hearing" "$log"; then
        "$TONE" --tone 1000 0.5 --seconds 20 >/dev/null 2>&1 &
        tone=$!
        EXTRA_PIDS+=("$tone")
        heard() { [ "$(wine_field running)" = 1 ] && [ "$(wine_field levels)" != "0,0" ]; }
        wait_for "Wine captures, but the tone is not published: $(cat "$log")" 10 heard
        kill "$tone"
        echo "ok: this Wine captures the output loopback: $(head -n1 "$log")"
    else
        sleep 5
        expect_eq "$(said_in "$log" 'cannot be captured (this system offers no loopback capture of the device)')" 1 \
            "Wine offers the output but refuses its loopback capture: said once in 5 s of tries"
        echo "ok: $(head -n1 "$log")"
    fi
    wine "$PUB" --request companionexit >/dev/null 2>&1
    expect_eq "$(wait_rc "$log.rc" 10)" 0 "it leaves at the saver's request"
    stop_sound_server
    export PULSE_SERVER="unix:$TEST_DIR/sound/none"
fi

# The companion of LUMIO.SCR.
rc=$(run_win 30 "$LISTEN_EXE" --register)
expect_eq "$rc" 0 "--register"
registered="$(wine reg query 'HKLM\Software\AuralisPro' /ve 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p')"
expect_eq "$registered" "\"$(win "$LUMIO_WIN_BIN")\\lumio-listen.exe\"" "the companion's command is the quoted program"
wine reg query 'HKCU\Control Panel\Screen Saver.Lumio' /v AutoRun 2>/dev/null | tr -d '\r' | grep -q "0x1" ||
    fail "AutoRun is not on"
echo "ok: --register names it and turns AutoRun on"
# The same command with a log, so the test reads what the started companion says.
companion_log="$TEST_DIR/companion.log"
wine reg add 'HKLM\Software\AuralisPro' /ve /t REG_SZ /d "$registered --log $(win "$companion_log")" /f >/dev/null 2>&1
rm -f "$TEST_DIR/s.rc"
start_win "$TEST_DIR/s.rc" 60 "$SCR" /s
wait_window 30 WindowsScreenSaverClass "Screen Saver" >/dev/null || fail "no saver window"
for _ in $(seq 1 150); do [ -s "$companion_log" ] && break; sleep 0.1; done
grep -q "lumio-listen: the sound server has no output device" "$companion_log" ||
    fail "the saver did not start lumio-listen.exe: $(cat "$companion_log" 2>/dev/null)"
echo "ok: the full-screen saver started its companion: $(head -n1 "$companion_log" | tr -d '\r')"
xdotool mousemove 500 500 click 1
expect_eq "$(wait_rc "$TEST_DIR/s.rc" 20)" 0 "the saver ends with 0"
for _ in $(seq 1 100); do grep -q "asked its companion to leave" "$companion_log" && break; sleep 0.1; done
grep -q "a saver asked its companion to leave" "$companion_log" || fail "the companion did not leave: $(cat "$companion_log")"
echo "ok: the saver's end sent its companion away"
