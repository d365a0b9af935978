# lumio-listen's faults, each said once while it keeps trying at a slow pace:
# no sound server, an output that goes away (the sink unloaded, the server
# killed) and comes back, lasting silence, clipping, a shared block of another
# version; a second publisher is refused, its meter shows the first one's
# levels; SIGTERM ends it at once whatever it is waiting for.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/sound.sh"
need_sound
xvfb_begin listen_faults 640x480x24 --no-display
sound_begin

# No server yet.
start_listen
wait_for "no word of the missing server" 5 eval '[ "$(said "no sound server answers")" -ge 1 ]'
sleep 5 # two more tries
said_once "no sound server answers" "no sound server: said once in 5 s of tries"
expect_eq "$(block_field running)" 0 "no publisher in the block meanwhile"
start_sound_server
wait_for "the server is heard once it runs" 5 running_is 1
said_once 'hearing "Lumio-Test"' "a server that comes is heard"

# Lasting silence, then sound.
sleep 11
said_once "only silence on" "10 s of silence: said once"
"$TONE" --tone 440 0.3 --seconds 2 >/dev/null 2>&1
said_once "hearing sound again" "sound after it: said once"

# Clipping: a tone past full scale (the sink clips it to its 16 bits).
"$TONE" --tone 440 1.5 --seconds 3 >/dev/null 2>&1
said_once "clips: its levels are limited to full scale" "clipping for 3 s: said once"
below "$(awk -v s="$(block_field levels | cut -d, -f1)" -v n="$(block_field levelScale)" 'BEGIN { print s / n }')" 1.001 ||
    fail "a level past full scale"

# The output goes away and comes back.
module="$(pactl list short modules | awk '$2 == "module-null-sink" { print $1 }')"
pactl unload-module "$module"
wait_for "an output that went away" 5 running_is 0
sleep 5
said_once 'the sound output "Lumio-Test" (lumio_test.monitor) went away' "the output went away: said once"
said_once "the sound server has no output device to listen to" "no output: said once in 5 s of tries"
expect_eq "$(block_field levels)" "0,0" "no levels are left behind"
pactl load-module module-null-sink sink_name=lumio_test sink_properties=device.description=Lumio-Test rate=48000 >/dev/null
pactl set-default-sink lumio_test
wait_for "an output that came back is heard" 5 running_is 1
expect_eq "$(said 'hearing "Lumio-Test"')" 2 "the output that came back is heard"

# The server dies and comes back.
stop_sound_server
wait_for "a server that died" 5 running_is 0
sleep 5
expect_eq "$(said "went away")" 2 "the server's end: said once"
expect_eq "$(said "no sound server answers")" 2 "no server again: said once in 5 s of tries"
start_sound_server
wait_for "the server that came back is heard" 5 running_is 1

# A second publisher is refused; its meter shows the first one's levels.
rc=0
"$LISTEN" 2>"$TEST_DIR/second.err" || rc=$?
expect_eq "$rc" 3 "a second lumio-listen ends with 3"
grep -q "another lumio-listen already publishes in this session" "$TEST_DIR/second.err" || fail "$(cat "$TEST_DIR/second.err")"
"$TONE" --tone 1000 0.5 --seconds 30 >/dev/null 2>&1 &
tone=$!
EXTRA_PIDS+=("$tone")
"$LISTEN" --meter >"$TEST_DIR/meter.out" 2>"$TEST_DIR/meter.err" &
meter=$!
sleep 3
kill "$meter"
wait_exit "$meter" 2
expect_eq "$EXIT_CODE" 0 "the watching meter ends with 0"
grep -q "showing what it publishes" "$TEST_DIR/meter.err" || fail "$(cat "$TEST_DIR/meter.err")"
line="$(tail -n1 "$TEST_DIR/meter.out")"
[[ "$line" =~ ^left\ 0\.3[0-9]*\ right\ 0\.3[0-9]*\ bands\ 0\.0[0-9]*\ 0\.0[0-9]*\ 0\.0[0-9]*\ 0\.0[0-9]*\ 0\.5 ]] ||
    fail "the meter shows: $line"
echo "ok: the second one's meter: $line"
kill "$tone"

# SIGTERM ends it within a second, also while it waits between tries.
stop_sound_server
wait_for "a server that died" 5 running_is 0
began=$(now_ms)
stop_listen
took=$(( $(now_ms) - began ))
expect_eq "$EXIT_CODE" 0 "SIGTERM while it waits for a server: exit code 0"
[ "$took" -lt 1000 ] || fail "the stop took $took ms"
echo "ok: it ended $took ms after SIGTERM"

# Another program's version holds the block open (a shared lock, as users do).
start_sound_server
block="$XDG_RUNTIME_DIR/LUMAURLSharedFileMappingQXZW"
python3 - "$block" >"$TEST_DIR/holder.out" <<'PY' &
import fcntl, os, struct, sys, time
fd = os.open(sys.argv[1], os.O_RDWR | os.O_CREAT, 0o600)
os.write(fd, struct.pack("<ii", 5206, 13) + bytes(5198))
fcntl.flock(fd, fcntl.LOCK_SH)
print("held", flush=True)
time.sleep(120)
PY
holder=$!
EXTRA_PIDS+=("$holder")
wait_for "the other program holds its block" 5 grep -q held "$TEST_DIR/holder.out"
start_listen
sleep 7 # two tries
said_once "belongs to another program's version" "a block of another version: said once in 7 s"
kill -0 "$LISTEN_PID" || fail "it gave up"
kill "$holder"
wait "$holder" 2>/dev/null || true
# Nobody holds the old block now: the next try takes its name over.
wait_for "the block can be had once the other program is gone" 12 running_is 1
said_once "can be had now" "the block that can be had: said"
stop_listen
expect_eq "$EXIT_CODE" 0 "SIGTERM: exit code 0"
echo "--- what it said:"
cat "$TEST_DIR/listen.err"
