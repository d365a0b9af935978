# The settings store on Windows' own registry behaves as the portable one.
source "$(dirname "$0")/lib.sh"
exe="$LUMIO_WIN_BIN/winprogs/profile_registry_store.exe"
[ -f "$exe" ] || fail "profile_registry_store.exe not built"
wine_begin store_registry
out="$(timeout 120 wine "$exe" | tr -d '\r')" && rc=0 || rc=$?
echo "$out"
expect_eq "$rc" 0 "the registry store passes every check"
