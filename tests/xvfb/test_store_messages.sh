# What lumio says when the display store cannot write: a settings folder on a
# read-only disk and a full disk are named as such (not as damaged display
# files), on standard error, with exit code 5 for a file that could not be
# tried out. Each case runs in a mount namespace of its own.
source "$(dirname "$0")/lib.sh"
xvfb_begin store_messages 640x480x24 --no-display

ns=(unshare -m)
if ! "${ns[@]}" true 2>/dev/null; then
    ns=(unshare -rm)
    "${ns[@]}" true 2>/dev/null || { echo "skipped: this machine allows no mount namespace"; exit 0; }
fi

"$LUMIO_BIN" list >/dev/null # the first run: settings and factory displays
saved="$XDG_DATA_HOME/lumio/Saved"
cp "$saved/[D] Star.LUM" "$TEST_DIR/Mine.LUM"

rc=0
"${ns[@]}" sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"' sh "$saved" \
    "$LUMIO_BIN" render --display "$TEST_DIR/Mine.LUM" --size 64x48 --frames 1 --seed 1 --out "$TEST_DIR/out" \
    2>"$TEST_DIR/err.txt" || rc=$?
cat "$TEST_DIR/err.txt"
expect_eq "$rc" 5 "a display file that cannot be tried out in a read-only folder ends with exit code 5"
grep -qF "cannot try out $TEST_DIR/Mine.LUM: the folder $saved cannot be written" "$TEST_DIR/err.txt" ||
    fail "the read-only folder is not named"
! grep -q "damaged\|not a display file" "$TEST_DIR/err.txt" || fail "the file is called damaged"
echo "ok: the read-only folder is named"

# A first run on a disk with room for a few display files only.
rc=0
"${ns[@]}" sh -c 'mkdir -p "$1" && mount -t tmpfs -o size=40k lumio-full "$1" && shift && exec "$@"' sh \
    "$TEST_DIR/disk" env XDG_CONFIG_HOME="$TEST_DIR/config2" XDG_DATA_HOME="$TEST_DIR/disk" "$LUMIO_BIN" list \
    >"$TEST_DIR/out.txt" 2>"$TEST_DIR/err.txt" || rc=$?
cat "$TEST_DIR/err.txt"
expect_eq "$rc" 0 "listing on a full disk still ends with exit code 0"
grep -qF "cannot make the factory displays in $TEST_DIR/disk/lumio/Saved: the disk is full" "$TEST_DIR/err.txt" ||
    fail "the full disk is not named"
grep -qF "No displays in" "$TEST_DIR/out.txt" || fail "a half set of factory displays is listed"
echo "ok: the full disk is named and no half set of displays is made"
