# GDI's rectangles, polygons, ellipses and cosmetic lines against our Painter, pixel for pixel.
source "$(dirname "$0")/lib.sh"

probe="$LUMIO_WIN_BIN/winprogs/gdi_fill_probe.exe"
[ -f "$probe" ] || fail "gdi_fill_probe.exe not built"
wine_begin gdi_fill
rc=0
out="$(timeout 60 wine "$probe" show | tr -d '\r')" || rc=$?
echo "$out"
echo "$out" | grep -q '^rectangle_null_pen ' || fail "the probe printed no cases"
expect_eq "$rc" 0 "the figures GDI and we both fill the same way cover the same pixels"
