# The plug-in host under Windows' own loader and GDI: the frame DC's colours,
# the structured-exception guard, every load failure, the callbacks, faults
# inside a plug-in and the samples drawing (tests/winprogs/plugin_probe.cpp).
source "$(dirname "$0")/lib.sh"
wine_begin plugins 640x480x24

dir="$TEST_DIR/plugins"
mkdir -p "$dir"
cp "$LUMIO_WIN_BIN"/plugins/*.dll "$LUMIO_WIN_BIN"/test-plugins/*.dll "$dir/"
echo "this is no library" > "$dir/Text.dll"
# A Linux shared object under a DLL's name, and a 32-bit x86 DLL where the
# Linux build could make one.
cp "$LUMIO_LINUX_BIN/plugins/Lines.so" "$dir/Linux.dll"
[ -f "$LUMIO_LINUX_BIN/test-plugins/X86.dll" ] && cp "$LUMIO_LINUX_BIN/test-plugins/X86.dll" "$dir/"

out="$TEST_DIR/probe.out"
rc=0
timeout --kill-after=5 120 wine "$LUMIO_WIN_BIN/winprogs/plugin_probe.exe" "Z:${dir//\//\\}" >"$out" 2>/dev/null || rc=$?
tr -d '\r' <"$out"
grep -q '^ok: the folder lists' <(tr -d '\r' <"$out") || fail "the probe did not run to its end (exit code $rc)"
[ "$rc" = 0 ] || fail "$rc checks failed"
echo "ok: every check of the plug-in host passed under Windows"
