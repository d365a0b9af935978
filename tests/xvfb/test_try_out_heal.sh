# A try-out killed outright (SIGKILL) is healed by the next start; a second
# try-out while one runs is refused with a message; "Active" comes back in
# every order of ending.
source "$(dirname "$0")/lib.sh"
xvfb_begin try_out_heal 640x480x24
"$LUMIO_BIN" list >/dev/null
saved="$XDG_DATA_HOME/lumio/Saved"
cp "$saved/[D] Plasma.LUM" "$TEST_DIR/a.LUM"
cp "$saved/[D] Bezier.LUM" "$TEST_DIR/b.LUM"
before="$(saver_value "$XDG_CONFIG_HOME" Active)"
active() { saver_value "$XDG_CONFIG_HOME" Active; }
test_file_left() { [ -e "$saved/Testing Current Settings.LUM" ]; }
expect_as_before() {
    expect_eq "$(active)" "$before" "$1: \"Active\" is as before"
    ! test_file_left || fail "$1: the test display stayed behind"
}
# try_out FILE: starts a try-out in a window; $PID is it, once its window is there.
try_out() {
    "$LUMIO_BIN" "$1" >"$TEST_DIR/out-$(basename "$1").txt" 2>&1 &
    PID=$!
    EXTRA_PIDS+=("$PID")
    for _ in $(seq 1 50); do
        [ "$(active)" = "Testing Current Settings" ] && xdotool search --pid "$PID" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "the try-out of $1 did not start: $(cat "$TEST_DIR/out-$(basename "$1").txt")"
}
end_try_out() {
    kill -TERM "$1"
    wait_exit "$1" 5
    expect_eq "$EXIT_CODE" 0 "$2 ends with 0"
}

# SIGKILL leaves the try-out's state; the next start of any kind heals it.
for next in list "--display [D] Bezier" render; do
    try_out "$TEST_DIR/a.LUM"
    kill -KILL "$PID"
    wait "$PID" 2>/dev/null || true
    expect_eq "$(active)" "Testing Current Settings" "a killed try-out leaves its state ($next)"
    case "$next" in
        list) "$LUMIO_BIN" list >/dev/null ;;
        render) "$LUMIO_BIN" render --display "[D] Bezier" --size 64x48 --frames 1 --seed 1 --out "$TEST_DIR/frames" >/dev/null ;;
        *) "$LUMIO_BIN" --display "[D] Bezier" >/dev/null 2>&1 & pid=$!; sleep 1; end_try_out "$pid" "the next saver" ;;
    esac
    expect_as_before "healed by \`lumio $next\`"
done

# A second try-out while one runs: refused, nothing changed.
try_out "$TEST_DIR/a.LUM"
first=$PID
rc=0
timeout 20 "$LUMIO_BIN" "$TEST_DIR/b.LUM" >"$TEST_DIR/second.txt" 2>&1 || rc=$?
expect_eq "$rc" 8 "a second try-out is refused"
grep -q "another display file is being tried out" "$TEST_DIR/second.txt" || fail "no message: $(cat "$TEST_DIR/second.txt")"
echo "ok: $(cat "$TEST_DIR/second.txt")"
expect_eq "$(active)" "Testing Current Settings" "the first try-out still plays"
# A saver started meanwhile plays the try-out and does not heal it.
"$LUMIO_BIN" list >/dev/null
expect_eq "$(active)" "Testing Current Settings" "a live try-out is not healed"
end_try_out "$first" "the first try-out"
expect_as_before "after the first try-out"

# The second again, after the first was killed: it heals first, and its end
# brings back the "Active" from before both.
try_out "$TEST_DIR/a.LUM"
kill -KILL "$PID"
wait "$PID" 2>/dev/null || true
try_out "$TEST_DIR/b.LUM"
end_try_out "$PID" "a try-out after a killed one"
expect_as_before "after a killed try-out and another"
