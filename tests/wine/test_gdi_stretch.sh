# GDI's StretchBlt (negative extents, stretching) against our Painter, case by case.
source "$(dirname "$0")/lib.sh"

probe="$LUMIO_WIN_BIN/winprogs/gdi_stretch_probe.exe"
[ -f "$probe" ] || fail "gdi_stretch_probe.exe not built"
wine_begin gdi_stretch
rc=0
out="$(timeout 60 wine "$probe" | tr -d '\r')" || rc=$?
echo "$out"
[ -n "$out" ] || fail "the probe printed nothing"
expect_eq "$rc" 0 "every StretchBlt case matches GDI"
rc=0
out="$(timeout 60 wine "$probe" sweep | tr -d '\r')" || rc=$?
echo "$out" | tail -5
expect_eq "$rc" 0 "every source and destination width up to 16, plain and mirrored, matches GDI"
