# The Debian package (cpack -G DEB) installs into a fresh root with dpkg:
# the programs, the man page, XScreenSaver's XML, the desktop entry and its
# icon in place; its Depends name the package of every library the programs
# load; and the installed lumio answers --help and --version.
source "$(dirname "$0")/lib.sh"
xvfb_begin package 640x480x24 --no-display
: "${LUMIO_BUILD_DIR:?LUMIO_BUILD_DIR must name the build folder}"
command -v cpack >/dev/null && command -v dpkg-deb >/dev/null || { echo "SKIP: cpack or dpkg-deb is missing"; exit 77; }

(cd "$TEST_DIR" && cpack -G DEB --config "$LUMIO_BUILD_DIR/CPackConfig.cmake" -B "$TEST_DIR/pkg") \
    >"$TEST_DIR/cpack.txt" 2>&1 || { tail -20 "$TEST_DIR/cpack.txt" >&2; fail "cpack -G DEB failed"; }
deb="$(ls "$TEST_DIR"/pkg/lumio_*_amd64.deb 2>/dev/null | head -n1)"
[ -n "$deb" ] || fail "cpack made no lumio_*_amd64.deb: $(ls "$TEST_DIR/pkg")"
echo "ok: cpack -G DEB made $(basename "$deb") ($(( $(stat -c %s "$deb") / 1024 )) KiB)"

root="$TEST_DIR/root"
if [ "$(id -u)" -eq 0 ]; then
    # A fresh root with an empty dpkg database; its dependencies are this
    # system's, so they are not asked for there.
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    : >"$root/var/lib/dpkg/status"
    dpkg --root="$root" --force-depends -i "$deb" >"$TEST_DIR/dpkg.txt" 2>&1 ||
        { cat "$TEST_DIR/dpkg.txt" >&2; fail "dpkg --root could not install it"; }
    expect_eq "$(dpkg --root="$root" -s lumio | sed -n 's/^Status: //p')" "install ok installed" "dpkg --root installed it"
else
    dpkg-deb -x "$deb" "$root"
    echo "ok: unpacked with dpkg-deb -x (not root: dpkg --root is not ours to run)"
fi
for f in usr/bin/lumio usr/share/man/man6/lumio.6 usr/share/xscreensaver/config/lumio.xml \
         usr/share/applications/lumio.desktop usr/share/icons/hicolor/48x48/apps/lumio.png \
         usr/share/icons/hicolor/128x128/apps/lumio.png usr/share/lumio/pluginkit/lumio_plugin.h \
         usr/lib/lumio/plugins/Lines.so; do
    [ -s "$root/$f" ] || fail "/$f is not in the package"
done
echo "ok: the programs, man page, XML, desktop entry, icons, plug-in kit and samples are in place"

# The installed program, from its installed path.
"$root/usr/bin/lumio" --help >"$TEST_DIR/help.txt" || fail "the installed lumio --help failed"
grep -q "^usage: lumio" "$TEST_DIR/help.txt" || fail "the installed lumio --help printed no usage"
expect_eq "$("$root/usr/bin/lumio" --version)" "lumio 2000.1101" "the installed lumio --version"
! readelf -S "$root/usr/bin/lumio" | grep -q '\.debug_info' || fail "the packaged lumio keeps its debugging symbols"
echo "ok: the packaged programs are stripped"

# Depends: every library the programs load comes from a package it names or
# one those bring along.
depends="$(dpkg-deb -f "$deb" Depends)"
# shellcheck disable=SC2046
apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances $(tr ',' '\n' <<<"$depends" | sed 's/(.*//; s/ //g') 2>/dev/null |
    grep -v '^ ' | sort -u >"$TEST_DIR/brought.txt"
for bin in "$root/usr/bin/lumio" "$root/usr/bin/lumio-listen"; do
    [ -e "$bin" ] || continue
    for lib in $(ldd "$bin" | awk '/=> \// { print $3 }'); do
        # dpkg knows a file by the path its package gave: /lib or /usr/lib (merged /usr).
        real="$(readlink -f "$lib")"
        owner="$(dpkg-query -S "$lib" "$real" "${real#/usr}" 2>/dev/null | head -n1 | cut -d: -f1 || true)"
        [ -n "$owner" ] || fail "$(basename "$bin") loads $lib, of no package"
        grep -qx "$owner" "$TEST_DIR/brought.txt" ||
            fail "$(basename "$bin") loads $lib of $owner, which Depends ($depends) does not bring"
    done
done
echo "ok: Depends covers every library: $depends"
grep -q "fonts-liberation" <<<"$depends" || fail "Depends does not name the font"

# What the desktop and XScreenSaver read of it.
grep -qx "Exec=lumio --window" "$root/usr/share/applications/lumio.desktop" || fail "the desktop entry runs something else"
grep -qx "Icon=lumio" "$root/usr/share/applications/lumio.desktop" || fail "the desktop entry names another icon"
grep -qx "Exec=lumio settings" "$root/usr/share/applications/lumio-settings.desktop" ||
    fail "the settings' desktop entry runs something else"
grep -q '<screensaver name="lumio"' "$root/usr/share/xscreensaver/config/lumio.xml" ||
    fail "the XML names another program than lumio"
python3 -c 'import sys, xml.dom.minidom as m; m.parse(sys.argv[1])' "$root/usr/share/xscreensaver/config/lumio.xml" ||
    fail "lumio.xml is not well-formed XML"
if command -v groff >/dev/null; then
    groff -man -Tutf8 -ww -z "$root/usr/share/man/man6/lumio.6" 2>"$TEST_DIR/groff.txt"
    [ ! -s "$TEST_DIR/groff.txt" ] || fail "the man page has faults: $(head -3 "$TEST_DIR/groff.txt")"
    echo "ok: the man page formats without warnings"
fi
echo "ok: the desktop entry and the XML name the installed program"
