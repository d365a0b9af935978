# heavy_display FILE: writes a Bezier display with every control at the top of
# its limits (the draw window open all the time: a start of 100 would close
# it), the costliest picture a user can ask for. Sourced by the Linux and the
# Wine tests.
heavy_display() {
    local line
    {
        printf '[Header]\r\nMagic=1107313153\r\n[Bezier]\r\nUsed=1\r\n'
        # name=source value low high sense
        for line in "Beziers=0 20 1 20 10" "Trail Length=0 100 1 100 10" "Width=0 200 1 200 10" \
            "Speed=0 320 1 320 10" "X Center=0 100 0 100 10" "Y Center=0 100 0 100 10" \
            "Duration=0 1000 1 1000 10" "Strength=0 10 -10 10 10" "X Tiling=0 20 1 20 10" \
            "Y Tiling=0 20 1 20 10" "Tile Type=0 5 0 5 10" "Clip Tiles=0 1 0 1 10" \
            "Symmetry=0 32 1 32 10" "Sweep=0 360 1 360 10" "Draw Start=0 0 0 100 10" \
            "Draw Stop=0 100 0 100 10"; do
            printf '%s\r\n' "$line"
        done
        printf '[Palette]\r\nRedEffect=0\r\nGreenEffect=0\r\nBlueEffect=0\r\n[Header]\r\nClearFirst=1\r\n'
    } >"$1"
}
