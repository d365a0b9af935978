# Lumio selected in Debian's XScreenSaver as the README says (its programs
# line, mode one, its index), run by a user other than root: activated and
# deactivated 10 times, it draws a moving picture each time and leaves no
# process behind. Then once with what the settings dialog adds from
# lumio.xml (a display, the frame rate, a pause), which reach lumio intact.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/users.sh"
source "$(dirname "$0")/xscreensaver.sh"
xvfb_begin xscreensaver_draws 640x480x24
xscreensaver_user lumio-test
# A try before this one that failed may have left its lumio running (only the
# test's own user: run without root, the user's other lumio processes stay).
[ "$(id -u)" -ne 0 ] || pkill -KILL -u "$user" -x lumio 2>/dev/null || true

# The README's programs line, with this build's program.
readme_line="$(grep -F '"Lumio"' "$LUMIO_SOURCE_DIR/README.md" | grep -F -- '--root' | head -n1)"
[ -n "$readme_line" ] || fail "the README has no programs line for Lumio"
program_line="$(sed "s|/path/to/build/linux/lumio|$LUMIO_BIN|; s|^ *||; s| *\\\\n\\\\ *\$||" <<<"$readme_line")"
grep -q "^\"Lumio\" *$LUMIO_BIN --root\$" <<<"$program_line" || fail "unexpected programs line: $program_line"
echo "ok: the README's programs line: $program_line"

# cycle N: activate, a moving picture on the screen, deactivate, no lumio left.
LUMIO=""
cycle() {
    as_user "$user" xscreensaver-command -activate >/dev/null 2>&1
    LUMIO=""
    for _ in $(seq 1 100); do LUMIO="$(live_pids "$user" lumio | head -n1)"; [ -n "$LUMIO" ] && break; sleep 0.05; done
    [ -n "$LUMIO" ] || fail "cycle $1: XScreenSaver started no lumio: $(tail -5 "$TEST_DIR/xscreensaver.log")"
    sleep 1
    expect_moving_picture root "cycle $1: the screen"
    [ "$1" != last ] || tr '\0' '\n' <"/proc/$LUMIO/cmdline" >"$TEST_DIR/cmdline.txt"
    as_user "$user" xscreensaver-command -deactivate >/dev/null 2>&1
    gone_within "$LUMIO" 5000 || fail "cycle $1: lumio $LUMIO still runs 5 s after the deactivation"
    # A second lumio XScreenSaver started meanwhile must end with the same deactivation.
    local _
    for _ in $(seq 1 100); do [ -z "$(live_pids "$user" lumio)" ] && return 0; sleep 0.05; done
    fail "cycle $1: a lumio is left behind: $(ps -u "$user" -o pid=,ppid=,etime=,stat=,args= | grep -F "$LUMIO_BIN")"
}

as_user "$user" "$LUMIO_BIN" list >/dev/null # the factory displays
start_xscreensaver "$program_line"
for n in $(seq 1 10); do cycle "$n"; done
echo "ok: 10 activations drew and left no lumio behind"
stop_xscreensaver

# What the settings dialog writes from lumio.xml: its options after the line.
xml="$LUMIO_SOURCE_DIR/resources/linux/lumio.xml"
grep -qF "arg-set=\"--display '[D] Plasma'\"" "$xml" || fail "lumio.xml offers no [D] Plasma"
grep -qF 'arg-set="--fps"' "$xml" || fail "lumio.xml offers no frame rate"
grep -qF 'arg="--delay %"' "$xml" || fail "lumio.xml offers no pause"
start_xscreensaver "$program_line --display '[D] Plasma' --fps --delay 20000"
cycle last
expect_eq "$(sed -n 2,7p "$TEST_DIR/cmdline.txt" | tr '\n' '|')" "--root|--display|[D] Plasma|--fps|--delay|20000|" \
    "the dialog's options reach lumio as words"
stop_xscreensaver
! grep -i "crash" "$TEST_DIR/xscreensaver.log" || fail "XScreenSaver saw a crash"
echo "ok: XScreenSaver saw no crash"
