# `lumio` in a window, on the window surface and on OpenGL: T's sticky name
# box at the top centre and Escape's frame-rate read-out at the top right
# stand still on the screen while the picture around them moves, and go with
# T and Escape again; S writes LUM-0001.BMP and on into the pictures folder;
# W writes BACK0001.BMP and, with no desktop to take it, says so and keeps it.
source "$(dirname "$0")/lib.sh"
xvfb_begin overlays 800x600x24

source "$(dirname "$0")/../box_checks.sh"

# box_comes WINDOW WHERE KEY WHAT: KEY puts a box there, the picture moves
# around it, KEY again takes it away.
box_comes() {
    box_before "$1" "$2"
    xdotool key --window "$1" "$3"
    expect_box "$1" "$2" "$4"
    expect_moving_picture "$1" "$4: the picture moves around it"
    xdotool key --window "$1" "$3"
    expect_box_gone "$1" "$2" "$4: $3 again takes it away"
}

for path in surface gl; do
    rm -rf "$XDG_PICTURES_DIR"/*
    LUMIO_PRESENT="$path" "$LUMIO_BIN" --display "[D] Plasma" >"$TEST_DIR/out.txt" 2>&1 &
    LUMIO_PID=$!
    wid=""
    for i in $(seq 1 50); do wid="$(xdotool search --name "Iridescent" 2>/dev/null | head -n1 || true)"; [ -n "$wid" ] && break; sleep 0.1; done
    [ -n "$wid" ] || { cat "$TEST_DIR/out.txt" >&2; fail "$path: no saver window"; }
    read -r w h <<<"$(window_size "$wid" | tr x ' ')"
    top_centre="60x14+$((w / 2 - 30))+6"
    top_right="40x14+$((w - 44))+6"
    box_comes "$wid" "$top_centre" t "$path: T's name at the top centre"
    box_comes "$wid" "$top_right" Escape "$path: Escape's read-out at the top right"

    xdotool keydown --window "$wid" s
    sleep 0.5
    xdotool keyup --window "$wid" s
    sleep 0.3
    [ -f "$XDG_PICTURES_DIR/Lumio/LUM-0001.BMP" ] || fail "$path: S wrote no LUM-0001.BMP ($(ls -R "$XDG_PICTURES_DIR"))"
    expect_eq "$(identify -format '%wx%h' "$XDG_PICTURES_DIR/Lumio/LUM-0001.BMP")" "${w}x$h" "$path: S captures the window's picture"

    xdotool key --window "$wid" w
    for i in $(seq 1 50); do [ -f "$XDG_PICTURES_DIR/BACK0001.BMP" ] && break; sleep 0.1; done
    expect_eq "$(identify -format '%wx%h' "$XDG_PICTURES_DIR/BACK0001.BMP")" "${w}x$h" "$path: W writes the wallpaper's file"
    for i in $(seq 1 50); do grep -q "BACK0001.BMP is kept" "$TEST_DIR/out.txt" && break; sleep 0.1; done
    grep -q "BACK0001.BMP is kept" "$TEST_DIR/out.txt" || { cat "$TEST_DIR/out.txt" >&2; fail "$path: W said nothing"; }
    echo "ok: $path: without a desktop W says so: $(grep 'BACK0001' "$TEST_DIR/out.txt")"

    "$LUMIO_XWIN" close "$wid"
    wait_exit "$LUMIO_PID" 10
    LUMIO_PID=""
    expect_eq "$EXIT_CODE" 0 "$path: the close box ends it with exit code 0"
done
