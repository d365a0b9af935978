# Our private-profile engine reads tricky files exactly as Windows' own
# GetPrivateProfileStringA / GetPrivateProfileIntA / GetPrivateProfileStructA do.
source "$(dirname "$0")/lib.sh"
exe="$LUMIO_WIN_BIN/winprogs/profile_check.exe"
[ -f "$exe" ] || fail "profile_check.exe not built"
wine_begin store_profile
out="$(timeout 120 wine "$exe" | tr -d '\r')" && rc=0 || rc=$?
echo "$out"
expect_eq "$rc" 0 "the engine agrees with Windows on every query"
