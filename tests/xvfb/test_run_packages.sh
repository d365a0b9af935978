# `./lumio.sh run` installs only what the saver needs: lumio configured
# without the tests and built alone in a fresh folder reads headers and links
# libraries of no package outside the run list and what it depends on.
source "$(dirname "$0")/lib.sh"
xvfb_begin run_packages 640x480x24 --no-display
command -v dpkg-query >/dev/null && command -v apt-cache >/dev/null || { echo "SKIP: not a Debian system"; exit 77; }

eval "$(sed -n '/^RUN_PACKAGES=(/,/^)/p' "$LUMIO_SOURCE_DIR/lumio.sh")"
[ "${#RUN_PACKAGES[@]}" -gt 3 ] || fail "no RUN_PACKAGES list in lumio.sh"
for p in "${RUN_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || fail "$p is not installed here"
done

build="$TEST_DIR/build"
(cd "$LUMIO_SOURCE_DIR" && cmake --preset linux -B "$build" -DLUMIO_BUILD_TESTS=OFF -DLUMIO_BUILD_BENCH=OFF \
    >"$TEST_DIR/configure.txt" 2>&1) || { cat "$TEST_DIR/configure.txt" >&2; fail "configuring without the tests failed"; }
cmake --build "$build" -j 4 --target lumio >"$TEST_DIR/build.txt" 2>&1 ||
    { tail -20 "$TEST_DIR/build.txt" >&2; fail "building lumio alone failed"; }
"$build/lumio" --version >/dev/null || fail "the lumio built alone does not start"
echo "ok: lumio configures and builds without the tests' packages"

# What the build read: every header outside the sources, every library linked.
{
    ninja -C "$build" -t deps | sed -n 's|^ *\(/usr/.*\)$|\1|p'
    grep -A4 '^build lumio:' "$build/build.ninja" | sed -n 's/^ *LINK_LIBRARIES = //p' | tr ' ' '\n' |
        while read -r word; do
            case "$word" in
                /usr/*) echo "$word" ;;
                -l*) for f in /usr/lib/x86_64-linux-gnu/lib"${word#-l}".so /usr/lib/lib"${word#-l}".so; do
                         [ -e "$f" ] && echo "$f"; done ;;
            esac
        done
} | sort -u >"$TEST_DIR/files.txt"
[ "$(wc -l <"$TEST_DIR/files.txt")" -gt 100 ] || fail "the build's file list is too short"

# Their packages, and what the run list brings along.
xargs dpkg-query -S <"$TEST_DIR/files.txt" >"$TEST_DIR/owners.txt" 2>"$TEST_DIR/unowned.txt" || true
[ ! -s "$TEST_DIR/unowned.txt" ] || fail "files of no package: $(head -3 "$TEST_DIR/unowned.txt")"
sed 's/: .*//' "$TEST_DIR/owners.txt" | tr ',' '\n' | sed 's/^ *//; s/:.*//' | sort -u >"$TEST_DIR/used.txt"
apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances "${RUN_PACKAGES[@]}" 2>/dev/null | grep -v '^ ' | sed 's/:.*//' | sort -u \
    >"$TEST_DIR/brought.txt"
outside="$(comm -23 "$TEST_DIR/used.txt" "$TEST_DIR/brought.txt" | tr '\n' ' ')"
[ -z "$outside" ] || fail "the build uses packages the run list does not bring: $outside"
echo "ok: the build uses $(wc -l <"$TEST_DIR/used.txt") packages, all brought by the run list: $(tr '\n' ' ' <"$TEST_DIR/used.txt")"
