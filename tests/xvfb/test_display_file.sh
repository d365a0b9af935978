# The first run makes the factory displays; `lumio FILE.LUM` plays a display
# file as "Testing Current Settings" and puts "Active" back afterwards; refusals
# come with a message and leave the settings as they were.
source "$(dirname "$0")/lib.sh"
xvfb_begin display_file 640x480x24
saved="$XDG_DATA_HOME/lumio/Saved"
settings="$XDG_CONFIG_HOME/lumio/settings.reg"
active() { tr -d '\r' <"$settings" | sed -n 's/^"Active"="\(.*\)"$/\1/p'; }

# First run, without an installer: the factory displays appear and play.
"$LUMIO_BIN" --fullscreen >"$TEST_DIR/out.txt" 2>&1 &
LUMIO_PID=$!
sleep 1.5
xdotool key x
wait_exit "$LUMIO_PID" 10
LUMIO_PID=""
expect_eq "$EXIT_CODE" 0 "the first run ends with exit code 0"
expect_eq "$(ls "$saved" | grep -c '\.LUM$')" 18 "the first run made the 18 factory displays"
expect_eq "$(active)" "[R] Saved Sound Settings" "the factory sound display is active"

cp "$saved/[D] Bezier.LUM" "$TEST_DIR/mine.LUM"
"$LUMIO_BIN" --fullscreen "$TEST_DIR/mine.LUM" >"$TEST_DIR/out.txt" 2>&1 &
LUMIO_PID=$!
sleep 1.5
kill -0 "$LUMIO_PID" 2>/dev/null || { cat "$TEST_DIR/out.txt" >&2; fail "the display file did not play"; }
expect_eq "$(active)" "Testing Current Settings" "the file plays as the test display"
[ -f "$saved/Testing Current Settings.LUM" ] || fail "no test display file while it plays"
expect_moving_picture root "the display file"
xdotool key x
wait_exit "$LUMIO_PID" 10
LUMIO_PID=""
expect_eq "$EXIT_CODE" 0 "the display file's run ends with exit code 0"
expect_eq "$(active)" "[R] Saved Sound Settings" "\"Active\" is back"
[ ! -e "$saved/Testing Current Settings.LUM" ] || fail "the test display file stayed behind"
echo "ok: the test display file is gone"

# refused CODE TEXT WHAT ARGS...: lumio ends at once with CODE and a message
# holding TEXT, and the settings are as they were.
refused() {
    local code="$1" text="$2" what="$3" rc=0
    shift 3
    cp "$settings" "$TEST_DIR/settings.before"
    timeout 20 "$@" >"$TEST_DIR/out.txt" 2>&1 || rc=$?
    expect_eq "$rc" "$code" "$what: exit code"
    grep -q -- "$text" "$TEST_DIR/out.txt" || fail "$what: no message with \"$text\": $(cat "$TEST_DIR/out.txt")"
    cmp -s "$settings" "$TEST_DIR/settings.before" || fail "$what: the settings changed"
    [ ! -e "$saved/Testing Current Settings.LUM" ] || fail "$what: a test display file stayed behind"
    echo "ok: $what: $(head -n1 "$TEST_DIR/out.txt")"
}

head -c 4000 /dev/urandom >"$TEST_DIR/noise.LUM"
printf '[Header]\r\nMagic=12345\r\n' >"$TEST_DIR/wrong.LUM"
refused 4 "damaged" "a file of noise" "$LUMIO_BIN" --fullscreen "$TEST_DIR/noise.LUM"
refused 4 "damaged" "a file with a wrong header" "$LUMIO_BIN" --fullscreen "$TEST_DIR/wrong.LUM"
refused 3 "no display file" "a file that does not exist" "$LUMIO_BIN" "$TEST_DIR/none.LUM"
refused 3 "no display \"Nothing Like It\"" "a display name that does not exist" \
    "$LUMIO_BIN" --display "Nothing Like It"
refused 6 "no video device" "no DISPLAY" env -u DISPLAY "$LUMIO_BIN"
refused 6 "no video device" "a DISPLAY that does not answer" env DISPLAY=:999 "$LUMIO_BIN"
refused 2 "unknown option" "an unknown option" "$LUMIO_BIN" --sideways
refused 2 "not a window id" "a window id that is no number" "$LUMIO_BIN" --window-id twelve
