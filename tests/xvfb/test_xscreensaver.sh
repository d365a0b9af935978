# Debian's XScreenSaver runs `lumio --root` as its hack (as a user other than
# root: it refuses root) and blanks and unblanks 50 times, each at a random
# moment of lumio's run: no lumio hangs, none is left behind, none crashes,
# and "Active" stays as it was.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/users.sh"
source "$(dirname "$0")/xscreensaver.sh"
xvfb_begin xscreensaver 640x480x24
xscreensaver_user lumio-test
as_user "$user" "$LUMIO_BIN" list >/dev/null # the factory displays, and "Active"
settings="$USER_HOME/config"
before="$(saver_value "$settings" Active)"
[ -n "$before" ] || fail "no Active display after the first run"

start_xscreensaver "\"Lumio\" $LUMIO_BIN --root"

hangs=0 worst=0
for cycle in $(seq 1 50); do
    as_user "$user" xscreensaver-command -activate >/dev/null 2>&1
    pid=""
    for _ in $(seq 1 100); do pid="$(live_pids "$user" lumio | head -n1)"; [ -n "$pid" ] && break; sleep 0.05; done
    [ -n "$pid" ] || fail "cycle $cycle: XScreenSaver started no lumio: $(tail -5 "$TEST_DIR/xscreensaver.log")"
    sleep "$(printf '0.%03d' $(( RANDOM % 1000 )))"
    began=$(now_ms)
    as_user "$user" xscreensaver-command -deactivate >/dev/null 2>&1
    end=$(( began + 5000 ))
    while [ -n "$(live_pids "$user" lumio)" ] && [ "$(now_ms)" -lt "$end" ]; do sleep 0.02; done
    left="$(live_pids "$user" lumio)"
    if [ -n "$left" ]; then
        hangs=$((hangs + 1))
        echo "cycle $cycle: lumio $left still runs 5 s after the unblanking"
        for p in $left; do kill -KILL "$p" 2>/dev/null || true; done
    fi
    took=$(( $(now_ms) - began ))
    [ "$took" -le "$worst" ] || worst=$took
    now="$(saver_value "$settings" Active)"
    [ "$now" = "$before" ] || fail "cycle $cycle: \"Active\" became '$now'"
done
expect_eq "$hangs" 0 "no lumio hung in 50 cycles (the slowest end $worst ms after the unblanking)"
expect_eq "$(live_pids "$user" lumio | wc -l)" 0 "no lumio is left behind"
! grep -i "lumio.*crash\|crashed" "$TEST_DIR/xscreensaver.log" || fail "XScreenSaver saw a crash"
echo "ok: XScreenSaver saw no crash; \"Active\" is still \"$before\""
