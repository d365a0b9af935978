# A publisher cuts the shared block short while lumio has it mapped: lumio
# goes on (no SIGBUS) and stops as asked; a block too small from the start is
# refused with a message.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/publisher.sh"
xvfb_begin publisher_shrinks 640x480x24
"$LUMIO_BIN" list >/dev/null

for size in 0 100 4096; do
    start_saver
    "$PUBLISHER" --shrink "$size" >/dev/null || fail "the publisher could not shrink the block"
    sleep 1 # frames that read and write the block's fields past its new end
    still_stops "the block cut to $size bytes"
    # A lumio that had to be ended by its watchdog (a loaded machine) leaves
    # the cut block, which the next one would rightly refuse.
    rm -f "$XDG_RUNTIME_DIR/LUMAURLSharedFileMappingQXZW"
done

# A block already too small when lumio starts is another program's: refused.
"$PUBLISHER" --lock 0 >/dev/null # makes the object, empty
"$PUBLISHER" --shrink 100 >/dev/null
rc=0
timeout 20 "$LUMIO_BIN" --display "[D] Bezier" >"$TEST_DIR/out.txt" 2>&1 || rc=$?
expect_eq "$rc" 7 "a block too small at the start is refused"
grep -q "another program's version holds it" "$TEST_DIR/out.txt" || fail "no message: $(cat "$TEST_DIR/out.txt")"
echo "ok: $(cat "$TEST_DIR/out.txt")"
