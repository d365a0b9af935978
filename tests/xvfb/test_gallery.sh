# The gallery script, from a fresh clone of the sources with this build's
# lumio: one GIF per factory display that ImageMagick opens with the
# expected frames, and the contact sheet of them all.
source "$(dirname "$0")/lib.sh"
xvfb_begin gallery 640x480x24 --no-display
command -v montage >/dev/null || { echo "SKIP: ImageMagick is missing"; exit 77; }

src="$LUMIO_SOURCE_DIR"
if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
    git clone --quiet --no-hardlinks "$src" "$TEST_DIR/clone"
    # The script as it stands in these sources, should it differ from the last commit.
    cp "$src/tools/gallery.sh" "$TEST_DIR/clone/tools/gallery.sh"
    src="$TEST_DIR/clone"
fi
out="$TEST_DIR/gallery"
LUMIO_BIN="$LUMIO_BIN" bash "$src/tools/gallery.sh" "$out" >"$TEST_DIR/out.txt" 2>&1 ||
    { cat "$TEST_DIR/out.txt" >&2; fail "the gallery script failed"; }
grep -qF "$out/" "$TEST_DIR/out.txt" || fail "the script does not say where the gallery is"

displays="$("$LUMIO_BIN" list | grep -c '^. \[D\] ')"
expect_eq "$(ls "$out"/*.gif | wc -l)" "$displays" "one GIF per factory display"
for gif in "$out"/*.gif; do
    frames="$(identify "$gif" | wc -l)"
    sizes="$(identify -format '%wx%h\n' "$gif" | sort -u | tr '\n' ' ')"
    [ "$frames" = 36 ] || fail "$(basename "$gif"): $frames frames, not 36"
    [ "$sizes" = "96x72 " ] || fail "$(basename "$gif"): frames of $sizes"
    [ "$(identify -format '%[fx:maxima]\n' "$gif" | awk '$1 > 0.1' | wc -l)" -gt 0 ] ||
        fail "$(basename "$gif") is black throughout"
done
echo "ok: every GIF opens in ImageMagick with 36 frames of 96x72, not all black"
expect_eq "$(identify -format '%m' "$out/contact-sheet.png")" "PNG" "the contact sheet is a PNG"
[ "$(lit_pixels "$out/contact-sheet.png")" -gt 10000 ] || fail "the contact sheet is nearly black"
for gif in "$out"/*.gif; do grep -qF "($(basename "$gif"))" "$out/README.md" || fail "README.md does not show $gif"; done
echo "ok: the gallery's README.md shows the sheet and every GIF"
