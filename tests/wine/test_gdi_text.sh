# Text extents of "Arial" from 8 to 401 points: GDI against our Font, both over
# the host's Liberation Sans (Wine substitutes it for Arial; we are handed it
# through LUMIO_FONT_FILE, as a Windows without Arial would hand us a face).
source "$(dirname "$0")/gdi_probe.sh"

face=/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
[ -f "$face" ] || { echo "skipped: no Liberation Sans on this host"; exit 0; }
wine_begin gdi_text
export LUMIO_FONT_FILE="Z:${face//\//\\}"
run_probe gdi_text_probe
echo "$out" | grep -q '^pt=401 ' || fail "the probe printed no cases"
expect_eq "$rc" 0 "text extents match GDI's at every size"
