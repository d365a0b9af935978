# The same display, size and seed draw the same pictures on both systems: the
# headless render's frame hashes from the Windows build under Wine equal the
# Linux build's, pixels and colour tables alike.
source "$(dirname "$0")/lib.sh"
: "${LUMIO_LINUX_BIN:?LUMIO_LINUX_BIN must name the Linux build folder}"
wine_begin render_same 640x480x24

linux_home="$TEST_DIR/linux"
mkdir -p "$linux_home"
# Every factory display: a kind still being written draws black on both.
kinds=(Bezier Cyclic Pattern Plasma Polygon Sphere Stain Star Vortex Ray Whip Flow Line Squiggle Wave Wander Cube)
displays=()
for kind in "${kinds[@]}"; do displays+=("[D] $kind"); done
# Effect has no factory display: one of our own, with a burst of every
# operation after every Bezier frame, the clock's letters included (in the
# same face on both systems).
extra=effect_over_bezier
face=/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
if [ -f "$face" ]; then
    displays+=("$extra")
    export LUMIO_FONT_FILE="Z:${face//\//\\}"
fi
for display in "${displays[@]}"; do
    if [ "$display" = "$extra" ]; then
        # Both settings folders exist once the factory displays were made.
        cp "$(dirname "$0")/$extra.LUM" "$linux_home/data/lumio/Saved/"
        saved="$(find "$WINEPREFIX/drive_c/users" -type d -path '*Lumio/Saved' | head -n 1)"
        [ -n "$saved" ] || fail "no Windows settings folder"
        cp "$(dirname "$0")/$extra.LUM" "$saved/"
    fi
    args=("$display" 120 90 600 60 4242)
    want="$(XDG_CONFIG_HOME="$linux_home/config" XDG_DATA_HOME="$linux_home/data" \
        "$LUMIO_LINUX_BIN/render_hash" "${args[@]}")" || fail "$display: the Linux render failed"
    got="$(timeout 120 wine "$LUMIO_WIN_BIN/winprogs/render_hash.exe" "${args[@]}" 2>/dev/null | tr -d '\r')" ||
        fail "$display: the Windows render failed"
    [ "$(wc -l <<<"$want")" = 10 ] || fail "$display: expected 10 hashed frames, got: $want"
    if [ "$got" != "$want" ]; then
        diff <(echo "$want") <(echo "$got") >&2 || true
        fail "$display: Windows and Linux draw different frames"
    fi
    echo "ok: $display: the same 10 frames on Windows and Linux"
done
