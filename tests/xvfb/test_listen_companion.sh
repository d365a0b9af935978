# lumio-listen as lumio's companion: `lumio-listen --register` names it under
# HKEY_LOCAL_MACHINE\Software\AuralisPro and turns "AutoRun" on; a full-screen
# lumio then starts it asked to play (" /PPLAY"), and when that run ends the
# companion leaves at the saver's request. A run in a window starts nothing,
# nor does a full-screen run once it is unregistered.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sound.sh"
need_sound
xvfb_begin listen_companion 640x480x24
sound_begin
start_sound_server
"$LUMIO_BIN" list >/dev/null

"$LISTEN" --register 2>"$TEST_DIR/register.err" || fail "--register: $(cat "$TEST_DIR/register.err")"
settings="$XDG_CONFIG_HOME/lumio/settings.reg"
grep -qF "[HKEY_LOCAL_MACHINE\\Software\\AuralisPro]" "$settings" || fail "no companion key: $(cat "$settings")"
expect_eq "$(tr -d '\r' <"$settings" | grep '^@=')" "@=\"\\\"$LISTEN\\\"\"" "the companion's command is the quoted program"
grep -q '^"AutoRun"=dword:00000001' "$settings" || fail "AutoRun is not on: $(cat "$settings")"
echo "ok: $(cat "$TEST_DIR/register.err")"

# companion_pid: the lumio-listen a saver started (its command line ends in /PPLAY).
companion_pid() {
    local p
    for p in /proc/[0-9]*; do
        [ "$(tr '\0' ' ' <"$p/cmdline" 2>/dev/null)" = "$LISTEN /PPLAY " ] && { echo "${p#/proc/}"; return 0; }
    done
    return 1
}
start_saver() {
    "$LUMIO_BIN" "$@" --display "[D] Bezier" >"$TEST_DIR/out.txt" 2>&1 &
    LUMIO_PID=$!
    wait_for "lumio runs: $(cat "$TEST_DIR/out.txt")" 10 eval '[ "$(block_field saverCount)" = 1 ]'
}
end_saver() {
    kill -TERM "$LUMIO_PID"
    wait_exit "$LUMIO_PID" 5
    LUMIO_PID=""
    expect_eq "$EXIT_CODE" 0 "lumio ends with 0"
}

start_saver --fullscreen
wait_for "the companion starts and publishes" 10 running_is 1
pid="$(companion_pid)" || fail "no companion process"
EXTRA_PIDS+=("$pid")
echo "ok: the full-screen run started its companion (pid $pid), which publishes"
end_saver
gone_within "$pid" 3000 || fail "the companion did not leave after the saver's end"
grep -q "lumio-listen: a saver asked its companion to leave" "$TEST_DIR/out.txt" || fail "$(cat "$TEST_DIR/out.txt")"
echo "ok: the run's end asked the companion to leave, and it left"

# A run in a window is no full-screen saver: nothing is started.
start_saver
sleep 3
! companion_pid >/dev/null || fail "a windowed run started the companion"
expect_eq "$(block_field running)" 0 "no publisher for a windowed run"
end_saver

"$LISTEN" --unregister 2>"$TEST_DIR/register.err" || fail "--unregister: $(cat "$TEST_DIR/register.err")"
grep -q '^"AutoRun"=dword:00000000' "$settings" || fail "AutoRun is still on: $(cat "$settings")"
start_saver --fullscreen
sleep 3
! companion_pid >/dev/null || fail "an unregistered companion was started"
echo "ok: unregistered, nothing is started"
end_saver
