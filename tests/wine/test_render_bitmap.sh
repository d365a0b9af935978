# A display of Bitmap modules over a folder of pictures the test makes (a
# PNG stretched, numbered animation frames x.1 .. x.3 as 8-bit, RLE8 and
# 24-bit BMPs, a GIF, both centred): the headless render shows them, gives
# the same frames twice, and the Windows build gives the same frames again.
source "$(dirname "$0")/lib.sh"
: "${LUMIO_LINUX_BIN:?LUMIO_LINUX_BIN must name the Linux build folder}"
wine_begin render_bitmap 640x480x24

pics="$TEST_DIR/pics"
python3 "$(dirname "$0")/pictures.py" "$pics"
display() { # FOLDER-PREFIX SEPARATOR
    cat <<LUM
[Header]
Magic=1107313153
ClearFirst=1
[Bitmap]
Used=1
Path=$1$2photo.png
Duration=0 3 0 1000 10
[Bitmap1]
Used=1
Path=$1$2x.1
Display Type=0 0 0 3 10
Duration=0 1 0 1000 10
Smoothing=0 0 0 10 10
[Bitmap2]
Used=1
Path=$1$2pic.gif
Display Type=0 0 0 3 10
Duration=0 2 0 1000 10
Smoothing=0 0 0 10 10
LUM
}
linux_home="$TEST_DIR/linux"
mkdir -p "$linux_home/data/lumio/Saved"
display "$pics" / > "$linux_home/data/lumio/Saved/pictures.LUM"
args=(pictures 120 90 600 30 4242)
render_linux() {
    XDG_CONFIG_HOME="$linux_home/config" XDG_DATA_HOME="$linux_home/data" "$LUMIO_LINUX_BIN/render_hash" "${args[@]}"
}
first="$(render_linux)" || fail "the Linux render failed"
second="$(render_linux)" || fail "the second Linux render failed"
[ "$(wc -l <<<"$first")" = 20 ] || fail "expected 20 hashed frames, got: $first"
[ "$first" = "$second" ] || { diff <(echo "$first") <(echo "$second") >&2 || true; fail "two renders differ"; }
echo "ok: the same 20 frames twice"
pictures_seen="$(sed 's/ colours=.*//; s/^frame [0-9]* //' <<<"$first" | sort -u | wc -l)"
[ "$pictures_seen" -ge 4 ] || fail "the pictures do not change: $pictures_seen different frames"
echo "ok: $pictures_seen different pictures over the run"

# Windows: a first start makes its settings folder, then the same display
# with the pictures' Windows path.
wine "$LUMIO_WIN_BIN/winprogs/render_hash.exe" none 8 8 1 1 1 >/dev/null 2>&1 || true
saved="$(find "$WINEPREFIX/drive_c/users" -type d -path '*Lumio/Saved' | head -n 1)"
[ -n "$saved" ] || fail "no Windows settings folder"
winpics="Z:${pics//\//\\}"
display "$winpics" '\' > "$saved/pictures.LUM"
got="$(timeout 120 wine "$LUMIO_WIN_BIN/winprogs/render_hash.exe" "${args[@]}" 2>/dev/null | tr -d '\r')" ||
    fail "the Windows render failed"
if [ "$got" != "$first" ]; then
    diff <(echo "$first") <(echo "$got") >&2 || true
    fail "Windows and Linux show the pictures differently"
fi
echo "ok: Windows shows the same 20 frames"
