# The tests of lumio-listen: a PulseAudio server of the test's own with a
# null sink (its monitor is what lumio-listen hears), in the test's folder.
# Nothing here reaches the user's sound server: every client is pointed at
# this one, and none may start a server of its own.
LISTEN="$LUMIO_BUILD_DIR/lumio-listen"
TONE="$LUMIO_BUILD_DIR/lumio-tone"
PUBLISHER="$LUMIO_BUILD_DIR/lumio-publisher"
PULSE_PID=""
LISTEN_PID=""

# need_sound: skips the test (77) when this machine cannot run it.
need_sound() {
    [ -x "$LISTEN" ] && [ -x "$TONE" ] || { echo "skip: lumio-listen was not built (libpulse-dev missing)"; exit 77; }
    command -v pulseaudio >/dev/null && command -v pactl >/dev/null ||
        { echo "skip: pulseaudio (and pulseaudio-utils) missing"; exit 77; }
}

# sound_begin: the folders and the clients' settings; the server starts with start_sound_server.
sound_begin() {
    SOUND_DIR="$TEST_DIR/sound"
    mkdir -p -m 700 "$SOUND_DIR" "$SOUND_DIR/runtime" "$SOUND_DIR/state"
    export PULSE_SERVER="unix:$SOUND_DIR/native"
    printf 'autospawn = no\n' >"$SOUND_DIR/client.conf"
    export PULSE_CLIENTCONFIG="$SOUND_DIR/client.conf"
    # The clients' cookie too (Wine's keeps the user's home).
    export PULSE_COOKIE="$SOUND_DIR/cookie"
    # No session bus: the server must not start one.
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$SOUND_DIR/no-bus"
    cat >"$SOUND_DIR/server.pa" <<PA
load-module module-native-protocol-unix socket=$SOUND_DIR/native auth-anonymous=1
load-module module-null-sink sink_name=lumio_test sink_properties=device.description=Lumio-Test rate=48000
set-default-sink lumio_test
PA
}

start_sound_server() {
    # Its home and settings are the test's too (it makes a cookie there).
    env -u DISPLAY HOME="$SOUND_DIR" XDG_CONFIG_HOME="$SOUND_DIR/config" PULSE_RUNTIME_PATH="$SOUND_DIR/runtime" \
        PULSE_STATE_PATH="$SOUND_DIR/state" \
        pulseaudio -n -F "$SOUND_DIR/server.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        --log-target=file:"$SOUND_DIR/server.log" &
    PULSE_PID=$!
    EXTRA_PIDS+=("$PULSE_PID")
    local _
    for _ in $(seq 1 100); do
        pactl info >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "the test's sound server did not start: $(cat "$SOUND_DIR/server.log" 2>/dev/null)"
}

stop_sound_server() {
    kill "$PULSE_PID" 2>/dev/null || true
    wait "$PULSE_PID" 2>/dev/null || true
    PULSE_PID=""
}

# start_listen ARGS...: lumio-listen in the background, its messages in $TEST_DIR/listen.err.
start_listen() {
    "$LISTEN" "$@" >"$TEST_DIR/listen.out" 2>"$TEST_DIR/listen.err" &
    LISTEN_PID=$!
    EXTRA_PIDS+=("$LISTEN_PID")
}

stop_listen() {
    kill -TERM "$LISTEN_PID" 2>/dev/null || true
    wait_exit "$LISTEN_PID" 5
    LISTEN_PID=""
}

# block_field NAME: a field of this session's shared block (lumio-publisher --dump).
block_field() { "$PUBLISHER" --dump | tr ' ' '\n' | sed -n "s/^$1=//p"; }
# band_of SIDE INDEX: one band (SIDE bandsLeft or bandsRight, INDEX 0..15).
band_of() { block_field "$1" | cut -d, -f$(($2 + 1)); }

# wait_for WHAT SECONDS COMMAND...: waits until COMMAND succeeds.
wait_for() {
    local what="$1" secs="$2" _
    shift 2
    for _ in $(seq 1 $((secs * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    fail "$what (not within $secs s)"
}
running_is() { [ "$(block_field running)" = "$1" ]; }
said() { grep -c -- "$1" "$TEST_DIR/listen.err" || true; }
# said_once TEXT WHAT: the publisher said TEXT exactly once.
said_once() { expect_eq "$(said "$1")" 1 "$2"; }
# above A B / below A B: float comparisons.
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
