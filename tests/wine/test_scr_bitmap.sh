# LUMIO.SCR shows a picture file through its Bitmap module: a 100 x 60 BMP
# of two palette values, centred on the 640 x 480 screen, leaves everything
# around it black, shows each half in one colour, and its colours move with
# the palette.
source "$(dirname "$0")/lib.sh"
wine_begin scr_bitmap 640x480x24
python3 "$(dirname "$0")/pictures.py" "$TEST_DIR/pics"
cat > "$TEST_DIR/picture.LUM" <<LUM
[Header]
Magic=1107313153
ClearFirst=1
[Bitmap]
Used=1
Path=Z:${TEST_DIR//\//\\}\\pics\\halves.bmp
Display Type=0 0 0 3 10
Smoothing=0 0 0 10 10
LUM
start_win "$TEST_DIR/s.rc" 60 "$LUMIO_WIN_BIN/LUMIO.SCR" /S "Z:${TEST_DIR//\//\\}\\picture.LUM"
wait_window 30 WindowsScreenSaverClass "Screen Saver" >/dev/null || fail "no saver window"
sleep 1
for i in $(seq 1 8); do
    import -window root -depth 8 "$TEST_DIR/shot$i.ppm"
    sleep 0.4
done
xdotool key space
[ "$(wait_rc "$TEST_DIR/s.rc" 20)" = 0 ] || fail "the saver did not end with 0"
python3 - "$TEST_DIR"/shot*.ppm <<'PY' || fail "the picture is not shown as it should be"
import sys
left, top, w, h = 320 - 50, 240 - 30, 100, 60
lit_shots, colours = 0, set()
for path in sys.argv[1:]:
    data = open(path, "rb").read()
    magic, size, depth, pix = data.split(b"\n", 3)
    assert magic == b"P6" and size == b"640 480", (magic, size)
    at = lambda x, y: pix[3 * (y * 640 + x):3 * (y * 640 + x) + 3]
    for y in range(480):
        for x in range(640):
            if not (left <= x < left + w and top <= y < top + h) and at(x, y) != b"\0\0\0":
                sys.exit(f"{path}: ({x},{y}) outside the picture is not black")
    halves = []
    for x0 in (left, left + w // 2):
        seen = {at(x, y) for y in range(top, top + h) for x in range(x0, x0 + w // 2)}
        if len(seen) != 1:
            sys.exit(f"{path}: a half of the picture shows {len(seen)} colours")
        halves.append(seen.pop())
    colours.update(halves)
    lit_shots += any(c != b"\0\0\0" for c in halves)
if lit_shots == 0:
    sys.exit("the picture never showed a colour")
print(f"ok: centred, black around it, each half one colour; {len(colours)} colours over the shots")
PY
