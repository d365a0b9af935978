# A publisher holds the shared block locked exclusively: lumio waits for it
# 2 s, then refuses with a message (it does not hang); let go within the wait,
# lumio starts.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/publisher.sh"
xvfb_begin publisher_locks 640x480x24
"$LUMIO_BIN" list >/dev/null

"$PUBLISHER" --lock 10000 >"$TEST_DIR/lock.txt" &
locker=$!
EXTRA_PIDS+=("$locker")
for _ in $(seq 1 50); do grep -q ready "$TEST_DIR/lock.txt" 2>/dev/null && break; sleep 0.1; done
began=$(now_ms)
rc=0
timeout 20 "$LUMIO_BIN" --display "[D] Bezier" >"$TEST_DIR/out.txt" 2>&1 || rc=$?
took=$(( $(now_ms) - began ))
expect_eq "$rc" 7 "a block locked by another program is refused"
grep -q "another program keeps it locked" "$TEST_DIR/out.txt" || fail "no message: $(cat "$TEST_DIR/out.txt")"
[ "$took" -ge 1900 ] && [ "$took" -le 6000 ] || fail "refused after $took ms, not after the 2 s wait"
echo "ok: refused after $took ms: $(cat "$TEST_DIR/out.txt")"
kill "$locker"
wait "$locker" 2>/dev/null || true

# A lock let go within the wait: lumio starts and runs.
"$PUBLISHER" --lock 800 >/dev/null &
EXTRA_PIDS+=($!)
sleep 0.3
start_saver
still_stops "after a lock held for 0.8 s"
