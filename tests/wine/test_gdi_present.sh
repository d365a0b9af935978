# The presentation kernels built by the Windows compiler give the portable bytes under Wine.
source "$(dirname "$0")/gdi_probe.sh"

wine_begin gdi_present
run_probe gdi_present_probe
echo "$out" | grep -q '^best ' || fail "the probe printed no result"
expect_eq "$rc" 0 "every kernel this CPU runs gives the same bytes"
