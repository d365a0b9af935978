# GDI's StretchBlt (negative extents, stretching) against our Painter, case by case.
source "$(dirname "$0")/gdi_probe.sh"

wine_begin gdi_stretch
run_probe gdi_stretch_probe
echo "$out" | grep -q '^dst_neg_w ' || fail "the probe printed no cases"
expect_eq "$rc" 0 "every StretchBlt case matches GDI"
run_probe gdi_stretch_probe sweep >/dev/null
echo "$out" | tail -5
expect_eq "$rc" 0 "every source and destination width up to 16, plain and mirrored, matches GDI"
