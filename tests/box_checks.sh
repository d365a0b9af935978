# The on-screen boxes seen on an X screen, whatever the display draws (its
# picture may have still, dark parts): a box is a painted picture that stands
# still while the palette moves what is around it, and differs from what was
# there before it came and after it went. TARGET is "root" or a window id,
# WHERE an ImageMagick geometry in it. Sourced by the Linux and the Wine tests;
# they give TEST_DIR and fail.

box_shot() { import -window "$1" -crop "$2" +repage "$3"; }
box_differ() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# box_before TARGET WHERE: what is there before a box comes.
box_before() { box_shot "$1" "$2" "$TEST_DIR/box-before.png"; }

# expect_box TARGET WHERE WHAT: a box stands there (and differs from what
# box_before saw, when it saw anything).
expect_box() {
    local target="$1" where="$2" what="$3" i n=-1 new=1 lit
    for i in $(seq 1 20); do
        sleep 0.2
        box_shot "$target" "$where" "$TEST_DIR/box-a.png"
        sleep 0.4
        box_shot "$target" "$where" "$TEST_DIR/box-b.png"
        n="$(box_differ "$TEST_DIR/box-a.png" "$TEST_DIR/box-b.png")"
        [ -f "$TEST_DIR/box-before.png" ] && new="$(box_differ "$TEST_DIR/box-before.png" "$TEST_DIR/box-a.png")"
        [ "$n" = 0 ] && [ "$new" -gt 0 ] && break
    done
    rm -f "$TEST_DIR/box-before.png"
    [ "$n" = 0 ] || fail "$what: $n pixels of the box changed"
    [ "$new" -gt 0 ] || fail "$what: no box came"
    lit="$(convert "$TEST_DIR/box-a.png" -colorspace Gray -threshold 5% -format '%[fx:int(mean*w*h+0.5)]' info:)"
    [ "$lit" -gt 50 ] || fail "$what: the box is dark ($lit pixels lit)"
    echo "ok: $what: a box stands there ($lit pixels lit)"
}

# expect_box_gone TARGET WHERE WHAT: the box expect_box saw is gone.
expect_box_gone() {
    local i
    for i in $(seq 1 30); do
        sleep 0.2
        box_shot "$1" "$2" "$TEST_DIR/box-after.png"
        [ "$(box_differ "$TEST_DIR/box-a.png" "$TEST_DIR/box-after.png")" -gt 0 ] && { echo "ok: $3"; return 0; }
    done
    fail "$3: the box is still there"
}
