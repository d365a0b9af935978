# Every factory display draws a moving picture in LUMIO.SCR's full-screen run.
source "$(dirname "$0")/lib.sh"
wine_begin scr_factory 640x480x24
SCR="$LUMIO_WIN_BIN/LUMIO.SCR"
KEY='HKCU\Control Panel\Screen Saver.Lumio'

lit_pixels() { convert "$1" -colorspace Gray -threshold 2% -format '%[fx:int(mean*w*h+0.5)]' info:; }
changed_pixels() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# show DISPLAY: a full-screen run of it; a moving picture within a few seconds
# (the palette ramps through black now and then, so a few pairs are tried).
show() {
    rm -f "$TEST_DIR/s.rc"
    start_win "$TEST_DIR/s.rc" 60 "$SCR" /s
    wait_window 30 WindowsScreenSaverClass "Screen Saver" >/dev/null || fail "$1: no saver window"
    local attempt lit=0 changed=0
    for attempt in $(seq 1 10); do
        sleep 0.4
        import -window root "$TEST_DIR/a.png"
        sleep 0.4
        import -window root "$TEST_DIR/b.png"
        lit="$(lit_pixels "$TEST_DIR/a.png")"
        changed="$(changed_pixels "$TEST_DIR/a.png" "$TEST_DIR/b.png")"
        [ "$lit" -ge 50 ] && [ "$changed" -gt 0 ] && break
    done
    xdotool key space
    [ "$(wait_rc "$TEST_DIR/s.rc" 20)" = 0 ] || fail "$1: the run did not end with 0"
    [ "$lit" -ge 50 ] && [ "$changed" -gt 0 ] || fail "$1: no moving picture ($lit lit, $changed changed)"
    echo "ok: $1: a moving picture ($lit pixels lit, $changed changed)"
}

show "the first run" # makes the factory displays
for kind in Bezier Cyclic Pattern Plasma Polygon Sphere Stain Star Vortex Ray Whip Flow Line Squiggle Wave Wander Cube; do
    wine reg add "$KEY" /v Active /t REG_SZ /d "[D] $kind" /f >/dev/null 2>&1
    show "[D] $kind"
done
