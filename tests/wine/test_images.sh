# Our picture code against Windows' own: every BMP form our reader takes
# gives the colours the system's loader and StretchDIBits give; files written
# by SaveBmpFile and CaptureToBmpFile open in the system's loader with the
# same bits and colour tables; and a graphics filter registered in the
# registry (our own test filter) imports its format, with its progress option
# "No" while it runs and put back afterwards.
source "$(dirname "$0")/lib.sh"
wine_begin images 640x480x24
CHECK="$LUMIO_WIN_BIN/winprogs/image_check.exe"
win() { echo "Z:${1//\//\\}"; }

mkdir -p "$TEST_DIR/files"
out="$(wine "$CHECK" reader "$(win "$TEST_DIR/files")" 2>/dev/null | tr -d '\r')" || { echo "$out"; fail "the reader differs from the system's loader"; }
echo "$out"
[ "$(grep -c '^ok: ' <<<"$out")" -ge 30 ] || fail "too few reader checks ran"
out="$(wine "$CHECK" writer "$(win "$TEST_DIR/files")" 2>/dev/null | tr -d '\r')" || { echo "$out"; fail "written files differ in the system's loader"; }
echo "$out"
[ "$(grep -c '^ok: ' <<<"$out")" -eq 8 ] || fail "expected 8 writer checks"

# The filter route. A 4 x 2 picture in the test filter's own format.
FILTER_KEY='SOFTWARE\Microsoft\Shared Tools\Graphics Filters\Import\LumTest'
printf 'LTF1\x04\x00\x02\x00\x0a\x14\x1e\x28\x32\x3c\x46\x50' > "$TEST_DIR/files/pic.ltf"
cp "$LUMIO_WIN_BIN/winprogs/lumtest.flt" "$TEST_DIR/lumtest.flt"
wine reg add "HKLM\\$FILTER_KEY" /v Extensions /t REG_SZ /d ltf /f >/dev/null 2>&1
wine reg add "HKLM\\$FILTER_KEY" /v Path /t REG_SZ /d "$(win "$TEST_DIR/lumtest.flt")" /f >/dev/null 2>&1
wine reg add "HKLM\\$FILTER_KEY\\Options" /v ShowProgressDialog /t REG_SZ /d Yes /f >/dev/null 2>&1
export LUMTEST_FILTER_LOG="$(win "$TEST_DIR/seen.txt")" LUMTEST_FILTER_KEY="$FILTER_KEY\\Options"
progress() { wine reg query "HKLM\\$FILTER_KEY\\Options" /v ShowProgressDialog 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p'; }

for memory in 0 1; do
    rm -f "$TEST_DIR/seen.txt"
    got="$(LUMTEST_FILTER_MEMORY=$memory wine "$CHECK" load "$(win "$TEST_DIR/files/pic.ltf")" 2>/dev/null | tr -d '\r')"
    expect_eq "$got" "picture 4x2x8
10 20 30 40" "the filter's picture comes through (metafile as $([ $memory = 1 ] && echo memory || echo handle))"
    expect_eq "$(tr -d '\r\n' < "$TEST_DIR/seen.txt")" "No" "the progress dialog is off while the filter runs"
    expect_eq "$(progress)" "Yes" "the progress option is back afterwards"
done
# A filter of another version gives nothing, and still puts the option back.
got="$(LUMTEST_FILTER_VERSION=3 wine "$CHECK" load "$(win "$TEST_DIR/files/pic.ltf")" 2>/dev/null | tr -d '\r')"
expect_eq "$got" "none" "a filter that answers another version gives no picture"
expect_eq "$(progress)" "Yes" "the option is back after a refused import"
# Without the option the value is removed again afterwards.
wine reg delete "HKLM\\$FILTER_KEY\\Options" /v ShowProgressDialog /f >/dev/null 2>&1
wine "$CHECK" load "$(win "$TEST_DIR/files/pic.ltf")" >/dev/null 2>&1
expect_eq "$(progress)" "" "an option that was absent is absent again"
# PNG and JPEG need no filter on Windows either: the built-in decoders read them.
python3 - "$TEST_DIR/files/pic.png" <<'PY'
import struct, sys, zlib
def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
rows = b''.join(b'\0' + bytes([v, v, v]) * 3 for v in (60, 90))
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 3, 2, 8, 2, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b'')
open(sys.argv[1], 'wb').write(png)
PY
got="$(wine "$CHECK" load "$(win "$TEST_DIR/files/pic.png")" 2>/dev/null | tr -d '\r')"
expect_eq "$got" "picture 3x2x24
60 60 60" "a PNG loads without any filter"
