# Palette indices past a 236-entry palette (brushes and DIB_PAL_COLORS rows): GDI against our Painter.
source "$(dirname "$0")/gdi_probe.sh"

wine_begin gdi_palette
run_probe gdi_palette_probe
echo "$out" | grep -q '^brush index=236 ' || fail "the probe printed no cases"
expect_eq "$rc" 0 "palette indices resolve as GDI resolves them"
