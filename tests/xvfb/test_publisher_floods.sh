# A publisher sets every request of the shared block again and again (reload,
# save, restart, captures): lumio keeps its pace, saves at most one display a
# second, and still stops within 500 ms.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/publisher.sh"
xvfb_begin publisher_floods 640x480x24
"$LUMIO_BIN" list >/dev/null
saved="$XDG_DATA_HOME/lumio/Saved"
before=$(ls "$saved" | wc -l)
start_saver
"$PUBLISHER" --flood 4000 >/dev/null &
flood=$!
EXTRA_PIDS+=("$flood")
sleep 3 # flooding
still_stops "under a flood of requests"
wait "$flood" || true
captures=$(( $(ls "$saved" | wc -l) - before ))
[ "$captures" -ge 1 ] && [ "$captures" -le 5 ] || fail "$captures displays saved in some 3 s of flooding"
echo "ok: $captures displays saved in some 3 s of flooding (at most one a second)"
