#!/usr/bin/env bash
# The gallery: every factory display as a short looping GIF and the contact
# sheet of them all, rendered with `lumio render` (the same pictures on every
# machine) into docs/gallery/ or the folder given.
#   tools/gallery.sh [OUT_DIR]
# LUMIO_BIN names the program (default: build/linux/lumio); `./lumio.sh
# gallery` builds it first. Needs ImageMagick for the contact sheet. The
# user's own settings and displays are not touched: the renders run on
# fresh settings of their own.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$src/docs/gallery}"
bin="${LUMIO_BIN:-$src/build/linux/lumio}"
[ -x "$bin" ] || { echo "gallery.sh: no program $bin (./lumio.sh gallery builds it)" >&2; exit 1; }
command -v montage >/dev/null || { echo "gallery.sh: ImageMagick's montage is missing" >&2; exit 1; }

# Short and small: palette animation changes every pixel of every frame, so
# a GIF costs its full size per frame.
GIF_SIZE=96x72 GIF_FRAMES=216 GIF_EVERY=6   # 36 frames, 0.12 s each
SHEET_SIZE=200x150 SHEET_FRAMES=600 SHEET_EVERY=50

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The first run makes the factory displays; "[D] ..." are the single ones.
mapfile -t names < <("$bin" list | sed -n 's/^. \[D\] \(.*\)$/\1/p')
[ "${#names[@]}" -gt 0 ] || { echo "gallery.sh: lumio lists no factory displays" >&2; exit 1; }
mkdir -p "$work/out" "$work/sheet"
for name in "${names[@]}"; do
    "$bin" render --display "[D] $name" --size "$GIF_SIZE" --frames "$GIF_FRAMES" --every "$GIF_EVERY" --seed 1 \
        --gif "$work/out/$name.gif" >/dev/null
    # The sheet shows the brightest of a few moments: a display has dark
    # moments of its own, where its palette ramps through black.
    "$bin" render --display "[D] $name" --size "$SHEET_SIZE" --frames "$SHEET_FRAMES" --every "$SHEET_EVERY" --seed 1 \
        --out "$work/frames/$name" >/dev/null
    best="$(for f in "$work/frames/$name"/*.png; do
                echo "$(convert "$f" -colorspace Gray -format '%[fx:mean]' info:) $f"
            done | sort -g | tail -n1 | cut -d' ' -f2-)"
    cp "$best" "$work/sheet/$name.png"
done
(cd "$work/sheet" && montage -depth 8 -label '%t' -font Liberation-Sans -pointsize 13 -fill '#dddddd' -background black \
    -tile 6x -geometry +6+6 "${names[@]/%/.png}" "$work/out/contact-sheet.png")

{
    echo "# Gallery"
    echo
    echo "Every factory display, rendered by \`tools/gallery.sh\` (\`lumio render\`, seed 1)."
    echo
    echo "![The factory displays](contact-sheet.png)"
    echo
    for name in "${names[@]}"; do echo "![$name]($name.gif) "; done
    echo
    for name in "${names[@]}"; do echo "- [$name]($name.gif): \"[D] $name\""; done
} >"$work/out/README.md"

mkdir -p "$out"
for f in "$work/out"/*; do mv -f "$f" "$out/"; done
echo "The gallery of ${#names[@]} displays is in $out/ (contact-sheet.png, one GIF each)."
