#!/usr/bin/env bash
# Lumio's one entry point on Debian 12:
#   ./lumio.sh run    install what is missing, build, run the saver on the factory displays
#   ./lumio.sh test   install what is missing, build both presets, run every test
#   ./lumio.sh build  install what is missing and build both presets
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
    cmake ninja-build g++ pkg-config python3          # build tools
    libsdl2-dev libstb-dev liblodepng-dev             # the Linux host and image files
    libgtest-dev libgmock-dev libbenchmark-dev        # tests and benchmarks
    fonts-liberation                                  # Arial-metric glyphs for text
    clang libclang-rt-14-dev                          # fuzz targets (libFuzzer)
    g++-mingw-w64-x86-64-posix                        # the Windows cross build
    wine wine64 xvfb x11-utils xdotool imagemagick    # Windows tests and screenshots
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
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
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

cmd="${1:-}"
[ $# -gt 0 ] && shift
case "$cmd" in
    build)
        install_packages
        build_preset windows
        build_preset linux
        ;;
    run)
        install_packages
        build_preset linux
        exec ./build/linux/lumio "$@"
        ;;
    test)
        install_packages
        build_preset windows
        build_preset linux
        log "running every test"
        ctest --preset linux -j "$(nproc)" "$@"
        ;;
    *)
        echo "usage: $0 run|test|build" >&2
        exit 2
        ;;
esac
