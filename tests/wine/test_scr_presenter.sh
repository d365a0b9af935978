# The saver's presenter puts an 8-bit frame on a true-colour screen exactly:
# every value through its colour-table entry (the newest table presented),
# rows top-down.
source "$(dirname "$0")/lib.sh"
wine_begin scr_presenter 1024x768x24
out="$TEST_DIR/probe.out"
wine "$LUMIO_WIN_BIN/winprogs/present_probe.exe" 20000 >"$out" 2>/dev/null &
for _ in $(seq 1 200); do grep -q ready "$out" 2>/dev/null && break; sleep 0.1; done
grep -q ready "$out" || fail "the probe did not present"
sleep 0.5
import -window root -crop 256x64+0+0 -depth 8 "$TEST_DIR/shot.ppm"
python3 - "$TEST_DIR/shot.ppm" <<'PY' || fail "the screen does not show the frame through its colour table"
import sys
data = open(sys.argv[1], "rb").read()
# binary PPM: "P6\n256 64\n255\n" then RGB triples
parts = data.split(b"\n", 3)
assert parts[0] == b"P6" and parts[1] == b"256 64" and parts[2] == b"255", parts[:3]
pix = parts[3]
bad = 0
for y in range(64):
    for x in range(256):
        v = x if y < 32 else 255 - x
        want = (v, 255 - v, (7 * v) & 255)
        got = tuple(pix[3 * (y * 256 + x):3 * (y * 256 + x) + 3])
        if got != want:
            bad += 1
            if bad <= 3:
                print(f"({x},{y}) value {v}: {got} instead of {want}", file=sys.stderr)
sys.exit(1 if bad else 0)
PY
echo "ok: every pixel shows its value's colour from the newest table, top row first"
