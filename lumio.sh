#!/usr/bin/env bash
# Lumio's one entry point on Debian 12:
#   ./lumio.sh run    install what is missing of what the saver needs, build it, run it on the
#                     factory displays (without a screen: render them to PNG files under build/linux/run-frames)
#   ./lumio.sh test   install what is missing, build both presets, run every test
#   ./lumio.sh build  install what is missing and build both presets
#   ./lumio.sh gallery  build the saver, render every factory display into docs/gallery/
set -euo pipefail
cd "$(dirname "$0")"

# What `run` needs: the saver's build and its run (`--target lumio`).
RUN_PACKAGES=(
    cmake ninja-build g++ pkg-config                  # build tools
    libsdl2-dev libx11-dev                            # the Linux host
    libstb-dev liblodepng-dev libgif-dev              # image files, PNG and GIF frames
    libimgui-dev                                      # `lumio settings`: Dear ImGui with its SDL2 backends
    fonts-liberation                                  # Arial-metric glyphs for text
    x11-utils                                         # xdpyinfo: whether the screen answers
)
# What `build` and `test` add: both presets, every test and benchmark.
TEST_PACKAGES=(
    python3                                           # the layer check
    libgtest-dev libgmock-dev libbenchmark-dev        # tests and benchmarks
    clang libclang-rt-14-dev                          # fuzz targets (libFuzzer)
    g++-mingw-w64-x86-64-posix                        # the Windows cross build
    wine wine64 xvfb xdotool imagemagick              # Windows tests and screenshots
    xscreensaver                                      # the XScreenSaver tests of `lumio --root`
    libpulse-dev                                      # lumio-listen, the sound publisher (`run` builds it when present)
    pulseaudio pulseaudio-utils                       # lumio-listen's tests: a sound server of their own
    dpkg-dev file                                     # the Debian package (cpack -G DEB: its library dependencies)
)

log() { printf '== %s\n' "$*" >&2; }

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

# install_packages PACKAGE...: apt-get install of those that are missing.
install_packages() {
    local missing=() p
    for p in "$@"; do
        installed "$p" || missing+=("$p")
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

# build_preset PRESET [CMAKE_OPTION...]: configures and builds every target.
build_preset() {
    local preset="$1"; shift
    log "configuring and building preset $preset"
    # shellcheck disable=SC2046
    cmake --preset "$preset" $(cmake_flags) "$@" >/dev/null
    cmake --build --preset "$preset" -j "$(nproc)"
}

# The linux preset for `run`: the saver alone (and lumio-listen when
# libpulse-dev is there). The tests stay configured when their packages are
# there, so `run` after `test` leaves the test build as it was.
build_saver() {
    local tests=ON p
    for p in python3 libgtest-dev libgmock-dev libbenchmark-dev; do installed "$p" || tests=OFF; done
    log "configuring preset linux and building lumio"
    # shellcheck disable=SC2046
    cmake --preset linux $(cmake_flags) -DLUMIO_BUILD_TESTS=$tests -DLUMIO_BUILD_BENCH=$tests >/dev/null
    local targets=(lumio)
    ! installed libpulse-dev || targets+=(lumio_listen_program)
    cmake --build --preset linux -j "$(nproc)" --target "${targets[@]}"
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
        install_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
        build_preset windows
        build_preset linux -DLUMIO_BUILD_TESTS=ON -DLUMIO_BUILD_BENCH=ON
        ;;
    run)
        # LUMIO_NO_BUILD=1 runs what is already built (the tests use it).
        if [ "${LUMIO_NO_BUILD:-0}" != 1 ]; then
            install_packages "${RUN_PACKAGES[@]}"
            build_saver
        fi
        run_saver "$@"
        ;;
    gallery)
        install_packages "${RUN_PACKAGES[@]}" imagemagick
        build_saver
        LUMIO_BIN="build/linux/lumio" tools/gallery.sh "$@"
        ;;
    test)
        install_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
        build_preset windows
        build_preset linux -DLUMIO_BUILD_TESTS=ON -DLUMIO_BUILD_BENCH=ON
        log "running every test"
        # Tests that drive real windows under Wine and Xvfb can lose a race
        # with a loaded machine (focus, first paint); such a test gets two more
        # tries. A real fault fails all three.
        ctest --preset linux -j "$(nproc)" --repeat until-pass:3 "$@"
        ;;
    *)
        echo "usage: $0 run|test|build|gallery" >&2
        exit 2
        ;;
esac
