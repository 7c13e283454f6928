#!/usr/bin/env bash
# Installs whatever is missing on a Debian/Ubuntu machine, builds Marovex in
# Release and then starts the window (run) or runs every test (test).
#   tools/dev.sh run | test | build
#   tools/dev.sh install PACKAGE...   (only installs the given packages if missing)
# The build goes to ./build, or to $MAROVEX_BUILD_DIR when that is set.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${MAROVEX_BUILD_DIR:-$root/build}
action=${1:-run}

packages=(
    build-essential cmake ninja-build   # compilers (also used by the tests), build tools
    qtbase5-dev qtbase5-dev-tools       # Qt 5 Core, Gui, Widgets, Test, moc, uic
    fonts-wqy-microhei                  # a CJK font, so the Chinese captions render
    qttranslations5-l10n                # Qt's own dialogs in Chinese, like the captions
)
# The tests also compile the generated code with Clang, and for the MSVC ABI
# with clang-cl, whose symbols llvm-nm reads.
test_packages=(clang clang-tools llvm)

install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build() {
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build "$build_dir"
}

case "$action" in
    run)
        install_missing "${packages[@]}"
        build
        exec "$build_dir/src/marovex"
        ;;
    test)
        install_missing "${packages[@]}" "${test_packages[@]}"
        build
        cd "$build_dir"
        ctest --output-on-failure -j "$(nproc)"
        ;;
    build)
        install_missing "${packages[@]}"
        build
        ;;
    install)
        shift
        install_missing "$@"
        ;;
    *)
        echo "usage: $0 run|test|build|install PACKAGE..." >&2
        exit 2
        ;;
esac
