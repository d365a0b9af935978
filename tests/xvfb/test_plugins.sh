# `lumio` plays displays of plug-in modules: the two samples draw in
# `lumio render` and in the window; a plug-in that crashes in its draw is
# stopped, said on standard error and recorded in "Exception" while the other
# goes on; a display whose plug-in does not load is said on standard error
# and the saver plays the sound display instead.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/../plugin_display.sh"
xvfb_begin plugins 480x360x24
BUILD="${LUMIO_BUILD_DIR:?}"

"$LUMIO_BIN" list >/dev/null # the first run makes the folders and the factory displays
SAVED="$XDG_DATA_HOME/lumio/Saved"
PLUGINS="$XDG_DATA_HOME/lumio/PlugIns"
[ -d "$SAVED" ] && [ -d "$PLUGINS" ] || fail "no settings or plug-in folder after the first run"
cp "$BUILD/plugins/Lines.so" "$BUILD/plugins/Orbits.so" "$BUILD/test-plugins/CrashDoDrawFrame.so" "$PLUGINS/"

# display NAME MODULES...: a display of PlugIn modules in the settings folder.
display() {
    local name="$1"
    shift
    plugin_display "$SAVED/$name.LUM" "$@"
}
display "Plugs" Lines.so Orbits.so
# A display made on Windows names the DLLs; the libraries of the same names are found.
display "From Windows" Lines.dll Orbits.dll
display "Crashing" CrashDoDrawFrame.so Lines.so
display "Missing" Gone.so

for name in "Plugs" "From Windows"; do
    out="$TEST_DIR/render-$name"
    "$LUMIO_BIN" render --display "$name" --size 320x240 --frames 120 --every 60 --seed 1 --out "$out" \
        >"$TEST_DIR/render.txt" 2>&1 || { cat "$TEST_DIR/render.txt" >&2; fail "lumio render of $name failed"; }
    last="$(ls "$out"/*.png | sort | tail -n1)"
    lit="$(lit_pixels "$last")"
    [ "$lit" -ge 2000 ] || fail "lumio render: $name draws almost nothing ($lit pixels lit in $last)"
    echo "ok: lumio render draws $name ($lit pixels lit at the end)"
done

# window NAME OUT: lumio plays the display NAME in a window (its output in OUT); sets wid.
window() {
    "$LUMIO_BIN" --display "$1" >"$2" 2>&1 &
    LUMIO_PID=$!
    for _ in $(seq 1 50); do wid="$(xdotool search --name "Iridescent" 2>/dev/null | head -n1 || true)"; [ -n "$wid" ] && break; sleep 0.1; done
    [ -n "$wid" ] || { cat "$2" >&2; fail "no saver window for $1"; }
}

window "Plugs" "$TEST_DIR/out.txt"
sleep 1
expect_moving_picture "$wid" "the plug-ins in the window"
kill "$LUMIO_PID"; wait_exit "$LUMIO_PID" 10; LUMIO_PID=""

window "Crashing" "$TEST_DIR/crash.txt"
sleep 1.5
kill -0 "$LUMIO_PID" 2>/dev/null || { cat "$TEST_DIR/crash.txt" >&2; fail "a crashing plug-in ended lumio"; }
grep -q 'lumio: the plug-in "CrashDoDrawFrame.so" (PlugIn) failed in DoDrawFrame: a segmentation fault' "$TEST_DIR/crash.txt" ||
    { cat "$TEST_DIR/crash.txt" >&2; fail "the crash is not said on standard error"; }
echo "ok: the crash is said: $(grep -o 'failed in.*' "$TEST_DIR/crash.txt")"
expect_eq "$(saver_value "$XDG_CONFIG_HOME" Exception)" "Crashing.PlugIn" "the crash is recorded in \"Exception\""
expect_moving_picture "$wid" "the other plug-in after the crash"
kill "$LUMIO_PID"; wait_exit "$LUMIO_PID" 10; LUMIO_PID=""

# As the active display it falls back; named on the command line it is refused.
sed -i 's/^"Active"=.*/"Active"="Missing"/' "$XDG_CONFIG_HOME/lumio/settings.reg"
"$LUMIO_BIN" >"$TEST_DIR/missing.txt" 2>&1 &
LUMIO_PID=$!
for _ in $(seq 1 50); do grep -q 'plug-in' "$TEST_DIR/missing.txt" 2>/dev/null && break; sleep 0.1; done
said="lumio: cannot load the plug-in \"Gone.so\": there is no such file in $PLUGINS"
grep -qF "$said" "$TEST_DIR/missing.txt" || { cat "$TEST_DIR/missing.txt" >&2; fail "the failed load is not said on standard error"; }
echo "ok: the failed load is said: $said"
for _ in $(seq 1 50); do [ "$(saver_value "$XDG_CONFIG_HOME" Active)" != Missing ] && break; sleep 0.1; done
expect_eq "$(saver_value "$XDG_CONFIG_HOME" Active)" "[R] Saved Sound Settings" "the saver falls back to the sound display"
kill -0 "$LUMIO_PID" 2>/dev/null || fail "lumio ended instead of falling back"
kill "$LUMIO_PID"; wait_exit "$LUMIO_PID" 10; LUMIO_PID=""
rc=0
"$LUMIO_BIN" --display "Missing" >"$TEST_DIR/named.txt" 2>&1 || rc=$?
grep -qF "$said" "$TEST_DIR/named.txt" || { cat "$TEST_DIR/named.txt" >&2; fail "the refusal does not say why"; }
[ "$rc" != 0 ] || fail "a named display whose plug-in does not load was played"
echo "ok: --display of it is refused (exit code $rc), saying why"
