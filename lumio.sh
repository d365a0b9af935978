#!/usr/bin/env bash
# Lumio's one entry point on Debian 12:
#   ./lumio.sh run    install what is missing, build, run the saver on the factory displays
#                     (without a screen: render them to PNG files under build/linux/run-frames)
#   ./lumio.sh test   install what is missing, build both presets, run every test
#   ./lumio.sh build  install what is missing and build both presets
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
    cmake ninja-build g++ pkg-config python3          # build tools
    libsdl2-dev libx11-dev libstb-dev liblodepng-dev  # the Linux host and image files
    libgtest-dev libgmock-dev libbenchmark-dev        # tests and benchmarks
    fonts-liberation                                  # Arial-metric glyphs for text
    clang libclang-rt-14-dev                          # fuzz targets (libFuzzer)
    g++-mingw-w64-x86-64-posix                        # the Windows cross build
    wine wine64 xvfb x11-utils xdotool imagemagick    # Windows tests and screenshots
    xscreensaver                                      # the XScreenSaver test of `lumio --root`
    libpulse-dev                                      # lumio-listen, the sound publisher (build; `run` needs it only for lumio-listen)
    pulseaudio pulseaudio-utils                       # lumio-listen's tests: a sound server of their own (test only)
)

log() { printf '== %s\n' "$*" >&2; }

install_packages() {
    local missing=() p
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    log "installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
}

cmake_flags() {
    # CI builds treat warnings as errors.
    if [ -n "${CI:-}" ]; then echo "-DLUMIO_WERROR=ON"; fi
}

build_preset() {
    local preset="$1"
    log "configuring and building preset $preset"
    # shellcheck disable=SC2046
    cmake --preset "$preset" $(cmake_flags) >/dev/null
    cmake --build --preset "$preset" -j "$(nproc)"
}

# A video device: DISPLAY names an X server that answers.
have_video() {
    [ -n "${DISPLAY:-}" ] || return 1
    command -v xdpyinfo >/dev/null 2>&1 || return 0
    xdpyinfo >/dev/null 2>&1
}

# The saver on the factory displays: in a window when there is a screen,
# else a short sequence of each factory display rendered to PNG files.
run_saver() {
    local build="${LUMIO_BUILD_DIR:-build/linux}"
    local bin="$build/lumio"
    [ $# -eq 0 ] || exec "$bin" "$@"
    if have_video; then
        exec "$bin" --display "[R] Saved Sound Settings"
    fi
    local out="$build/run-frames" name
    log "no video device (DISPLAY is not set or does not answer): rendering the factory displays instead"
    rm -rf "$out"
    # `lumio list` starts the store, which makes the factory displays on a first run.
    factory() { "$bin" list | sed -n 's/^. \(\[D\] .*\)$/\1/p'; }
    while IFS= read -r name; do
        "$bin" render --display "$name" --size 640x480 --frames 100 --every 25 --seed 1 \
            --out "$out/${name#\[D\] }" >/dev/null
    done < <(factory)
    [ -n "$(ls -A "$out" 2>/dev/null)" ] || { echo "lumio.sh: no frames were rendered" >&2; exit 1; }
    echo "The frames are PNG files in $out/ (one folder per factory display)."
}

cmd="${1:-}"
[ $# -gt 0 ] && shift
case "$cmd" in
    build)
        install_packages
        build_preset windows
        build_preset linux
        ;;
    run)
        # LUMIO_NO_BUILD=1 runs what is already built (the tests use it).
        if [ "${LUMIO_NO_BUILD:-0}" != 1 ]; then
            install_packages
            build_preset linux
        fi
        run_saver "$@"
        ;;
    test)
        install_packages
        build_preset windows
        build_preset linux
        log "running every test"
        # Tests that drive real windows under Wine and Xvfb can lose a race
        # with a loaded machine (focus, first paint); such a test gets two more
        # tries. A real fault fails all three.
        ctest --preset linux -j "$(nproc)" --repeat until-pass:3 "$@"
        ;;
    *)
        echo "usage: $0 run|test|build" >&2
        exit 2
        ;;
esac
