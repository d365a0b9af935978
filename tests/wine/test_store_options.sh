# The options land in the registry with the types other programs expect:
# 4-byte REG_BINARY values, "Speed" as REG_DWORD, the grace period as a
# decimal string in the running system's Winlogon key.
source "$(dirname "$0")/lib.sh"
wine_begin store_options
out="$(timeout 60 wine "$LUMIO_WIN_BIN/winprogs/options_write.exe" | tr -d '\r')" && rc=0 || rc=$?
echo "$out"
expect_eq "$rc" 0 "the options read back as written"
q="$(wine reg query 'HKCU\Control Panel\Screen Saver.Lumio' | tr -d '\r')"
echo "$q"
for name in SlowCPU Priority ShowInfo ShowName Preview AutoRun AutoGain BlankTimeout CaptureScale CaptureTile \
            HomingRate DurationMod DisableMouse; do
    grep -Eq "^ +$name +REG_BINARY +[0-9A-F]{8}$" <<<"$q" || fail "$name is not a 4-byte REG_BINARY value"
done
echo "ok: the 4-byte options are REG_BINARY"
grep -Eq '^ +Priority +REG_BINARY +80000000$' <<<"$q" || fail "Priority 128 not stored little-endian"
grep -Eq '^ +BlankTimeout +REG_BINARY +1E000000$' <<<"$q" || fail "BlankTimeout 30 not stored little-endian"
grep -Eq '^ +Speed +REG_DWORD +0x7$' <<<"$q" || fail "Speed is not REG_DWORD 7"
echo "ok: little-endian values and Speed as REG_DWORD"
g="$(wine reg query 'HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Winlogon' /v ScreenSaverGracePeriod 2>/dev/null | tr -d '\r')"
grep -Eq 'ScreenSaverGracePeriod +REG_SZ +12$' <<<"$g" || fail "grace period not a decimal string in Winlogon: $g"
echo "ok: the grace period is a decimal string in Winlogon"
