#!/usr/bin/env bash
# The sound publisher's CPU use in a measured run: lumio-listen hears a
# sound server of its own (a null sink, as in its tests) playing two tones,
# and its user and system time are read from /proc over SECONDS.
#   bench/listen_cpu.sh [BUILD_DIR] [SECONDS]      (default build/linux, 20 s)
# Prints the share of one core and the frames published meanwhile.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "${1:-build/linux}")"
seconds="${2:-20}"
export LUMIO_BIN="$build/lumio" LUMIO_XVFB_WORK="$build/bench/work" LUMIO_BUILD_DIR="$build"
source tests/xvfb/lib.sh
source tests/xvfb/sound.sh
need_sound
xvfb_begin listen_cpu 640x480x24 --no-display
sound_begin
start_sound_server
start_listen
wait_for "lumio-listen publishes" 10 running_is 1
"$TONE" --tone 440 0.3 --tone 5000 0.2 --seconds $((seconds + 10)) >/dev/null 2>&1 &
EXTRA_PIDS+=("$!")
sleep 2
ticks() { awk '{ print $14 + $15 }' "/proc/$LISTEN_PID/stat"; }
hz="$(getconf CLK_TCK)"
before="$(ticks)" frames_before="$(block_field frames)"
sleep "$seconds"
after="$(ticks)" frames_after="$(block_field frames)"
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" -v f=$((frames_after - frames_before)) 'BEGIN {
    printf "lumio-listen: %.2f %% of one core over %d s (%d ticks of 1/%d s, user and system), %.1f frames published a second\n",
           100 * t / hz / s, s, t, hz, f / s }'
