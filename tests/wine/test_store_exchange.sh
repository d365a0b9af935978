# Settings move between the systems: display files written on Linux load on
# Windows and save back byte for byte, and the Linux settings file goes
# through regedit (import, then export in its UTF-16 form) unchanged in meaning.
source "$(dirname "$0")/lib.sh"
exe="$LUMIO_WIN_BIN/winprogs/profile_display_roundtrip.exe"
tests="$LUMIO_LINUX_BIN/tests/test_store"
[ -f "$exe" ] || fail "profile_display_roundtrip.exe not built"
[ -x "$tests" ] || fail "test_store not built"
wine_begin store_exchange
x="$TEST_DIR/exchange"
mkdir -p "$x/windows"
LUMIO_EXCHANGE_DIR="$x" "$tests" --gtest_filter='WineExchange.Writes*' >/dev/null || fail "the Linux side did not write"
count=$(ls "$x/linux" | grep -c '\.LUM$')
expect_eq "$count" 20 "Linux wrote the factory displays and two more"

out="$(timeout 120 wine "$exe" "$(winepath -w "$x/linux")" "$(winepath -w "$x/windows")" | tr -d '\r')" && rc=0 || rc=$?
echo "$out"
expect_eq "$rc" 0 "Windows loaded and saved every display"
for f in "$x/linux"/*.LUM; do
    cmp -s "$f" "$x/windows/$(basename "$f")" || fail "$(basename "$f") differs after the trip"
done
echo "ok: every display file is byte-identical after the trip"

timeout 60 wine regedit /S "$(winepath -w "$x/settings.reg")" || fail "regedit refused the settings file"
q="$(timeout 60 wine reg query 'HKCU\Control Panel\Screen Saver.Lumio' | tr -d '\r')"
echo "$q"
grep -q 'Active.*REG_SZ.*\[R\] Saved "Sound" Settings' <<<"$q" || fail "Active not imported"
grep -q 'LumioSav.*REG_SZ.*C:\\Lumio\\Saved\\' <<<"$q" || fail "LumioSav not imported"
grep -q 'Priority.*REG_BINARY.*40000000' <<<"$q" || fail "Priority not imported as 4 bytes"
grep -q 'Speed.*REG_DWORD.*0x6' <<<"$q" || fail "Speed not imported as a DWORD"
echo "ok: regedit imported the settings file"

timeout 60 wine regedit /E "$(winepath -w "$x/export.reg")" 'HKEY_CURRENT_USER\Control Panel\Screen Saver.Lumio' \
    || fail "regedit export failed"
head -c 2 "$x/export.reg" | od -An -tx1 | grep -q 'ff fe' || echo "note: the export is not UTF-16"
LUMIO_EXCHANGE_DIR="$x" LUMIO_REG_EXPORT="$x/export.reg" "$tests" --gtest_filter='WineExchange.Reads*' \
    || fail "the exported settings differ"
echo "ok: regedit's export loads back to the same settings"
