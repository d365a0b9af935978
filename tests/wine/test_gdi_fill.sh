# GDI's rectangles, polygons, ellipses and cosmetic lines against our Painter, pixel for pixel.
source "$(dirname "$0")/gdi_probe.sh"

wine_begin gdi_fill
run_probe gdi_fill_probe show
echo "$out" | grep -q '^rectangle_null_pen ' || fail "the probe printed no cases"
expect_eq "$rc" 0 "the figures GDI and we both fill the same way cover the same pixels"
