#!/usr/bin/env bash
# Installs whatever is missing on a Debian/Ubuntu machine, builds Marovex in
# Release and then starts the window (run) or runs every test (test).
#   tools/dev.sh run | test | build | package
#   tools/dev.sh install PACKAGE...   (only installs the given packages if missing)
#
# Environment:
#   MAROVEX_QT=6        build with Qt 6 instead of Qt 5 (into ./build-qt6)
#   MAROVEX_SANITIZE=1  build with AddressSanitizer and UBSan, and run the
#                       tests under them (into ./build-asan)
#   MAROVEX_GUI=0       build only the engine, marovexc and the CMake package,
#                       with Qt made unfindable, as on a machine without it
#                       (into ./build-cli; no window, so "run" is not
#                       available, and only the tests that need no Qt run)
#   MAROVEX_BUILD_DIR   build there instead
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
action=${1:-run}
qt=${MAROVEX_QT:-5}
sanitize=${MAROVEX_SANITIZE:-0}
gui=${MAROVEX_GUI:-1}

case "$qt" in
    5) qt_packages=(qtbase5-dev qtbase5-dev-tools)
       gui_packages=(qttranslations5-l10n qttools5-dev qttools5-dev-tools) ;;
    6) qt_packages=(qt6-base-dev qt6-base-dev-tools libgl-dev)
       gui_packages=(qt6-translations-l10n qt6-tools-dev qt6-l10n-tools) ;;
    *) echo "MAROVEX_QT must be 5 or 6" >&2; exit 2 ;;
esac
case "$gui" in
    1) gui_packages+=(fonts-wqy-microhei) ;;   # a CJK font, so the Chinese captions render
    0) qt_packages=(); gui_packages=() ;;
    *) echo "MAROVEX_GUI must be 0 or 1" >&2; exit 2 ;;
esac
default_build_dir=$root/build
[ "$qt" = 6 ] && default_build_dir=$root/build-qt6
[ "$sanitize" = 1 ] && default_build_dir=$default_build_dir-asan
[ "$sanitize" = 1 ] && [ "$qt" = 5 ] && default_build_dir=$root/build-asan
[ "$gui" = 0 ] && default_build_dir=$default_build_dir-cli
build_dir=${MAROVEX_BUILD_DIR:-$default_build_dir}

packages=(
    build-essential cmake ninja-build   # compilers (also used by the tests), build tools
    zlib1g-dev                          # --compress gzip
    doctest-dev                         # the engine's tests (one header), configured with every build
    "${qt_packages[@]}"                 # Qt Core, Gui, Widgets, Test, moc, uic (not for MAROVEX_GUI=0)
    "${gui_packages[@]}"                # for the window: Qt's own translations, Linguist's
                                        # lrelease for the program's translations, a CJK font
)
# The example web servers (built by "build" and "test"; the window does not
# need them): on libmicrohttpd, which pkg-config finds, on cpp-httplib and
# on CivetWeb.
example_packages=(pkg-config libmicrohttpd-dev libcpp-httplib-dev libcivetweb-dev)
# The tests also compile the generated code with Clang, for the MSVC ABI
# with clang-cl, whose objects llvm-nm and llvm-readobj read and lld-link
# links (also COFF objects for x86 and arm64), and for Windows with
# MinGW-w64, whose 64-bit programs they run under Wine (marovexc.exe
# itself among them, built with MinGW's g++); aarch64 and i686
# cross compilers, whose programs run under QEMU, check where arrays land on
# other processors; man renders the manual pages. sccache checks that a
# compiler cache never serves stale incbin objects, Emscripten that
# marovex_embed picks a format WebAssembly builds, and bindfs (a FUSE file
# system without O_TMPFILE) that what a killed run leaves is cleaned up.
# glibc's locale sources and translations let a test build a Chinese locale
# and check that the system's reasons come in the caller's language.
# zlib for MinGW compresses in marovexc.exe; libmicrohttpd and curl build
# and query the example web server. avr-gcc with simavr, arm-none-eabi-gcc
# with qemu-system-arm and xtensa-lx106-elf-gcc build the generated code for
# microcontrollers and run it where a simulator exists. Chromium loads the
# example site as a browser does. Meson and Bazel build projects that embed
# with Marovex's own files for them.
test_packages=(clang clang-tools llvm lld gcc-mingw-w64 g++-mingw-w64-x86-64-posix wine wine64 man-db
               libz-mingw-w64-dev curl
               gcc-aarch64-linux-gnu g++-aarch64-linux-gnu gcc-i686-linux-gnu g++-i686-linux-gnu
               qemu-user-static sccache emscripten bindfs unicode-data bzip2 locales libc-l10n
               gcc-avr avr-libc simavr gcc-arm-none-eabi qemu-system-arm gcc-xtensa-lx106 chromium
               meson bazel-bootstrap)

install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "These packages are missing: ${missing[*]}" >&2
            echo "Installing them needs root, and sudo is not installed. Run this again as root, or have" >&2
            echo "them installed (apt-get install ${missing[*]}), then run it again." >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build() {
    local gui_option=ON
    [ "$gui" = 0 ] && gui_option=OFF
    local options=(-DCMAKE_BUILD_TYPE=Release -DMAROVEX_QT_MAJOR="$qt" -DMAROVEX_GUI="$gui_option")
    if [ "$sanitize" = 1 ]; then
        local flags="-fsanitize=address,undefined -fno-omit-frame-pointer"
        options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAROVEX_QT_MAJOR="$qt" -DMAROVEX_GUI="$gui_option"
                 "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_EXE_LINKER_FLAGS=$flags")
    fi
    # The Windows build and the cross-compiled consumers are checked once,
    # in the default configuration; the others test what differs in them.
    if [ "$qt" = 6 ] || [ "$sanitize" = 1 ] || [ "$gui" = 0 ]; then
        options+=(-DMAROVEX_CROSS_TESTS=OFF)
    fi
    # Without the window, Qt is made unfindable even where it is installed:
    # nothing of the engine or marovexc may need it. Every lookup of Qt goes
    # through the name QT first, so that one is enough (CMake warns of the
    # others as unused).
    if [ "$gui" = 0 ]; then
        options+=(-DCMAKE_DISABLE_FIND_PACKAGE_QT=ON)
    fi
    # A folder configured before (by hand, say with Unix Makefiles) keeps its
    # generator: CMake refuses to switch one.
    local generator=Ninja
    if [ -f "$build_dir/CMakeCache.txt" ]; then
        generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build_dir/CMakeCache.txt")
        generator=${generator:-Ninja}
    fi
    cmake -S "$root" -B "$build_dir" -G "$generator" "${options[@]}"
    cmake --build "$build_dir" "$@"
}

case "$action" in
    run)
        if [ "$gui" = 0 ]; then
            echo "MAROVEX_GUI=0 builds no window; marovexc is in $build_dir/src/cli" >&2
            exit 2
        fi
        install_missing "${packages[@]}"
        build --target marovex   # the window alone: the tests wait for "test"
        exec "$build_dir/src/marovex"
        ;;
    test)
        install_missing "${packages[@]}" "${example_packages[@]}" "${test_packages[@]}"
        build
        cd "$build_dir"
        if [ "$sanitize" = 1 ]; then
            # Leaks in the system's own libraries (fontconfig, X11) are not ours.
            # Full stacks, so the suppressions can name where a leak comes from.
            export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0
            export LSAN_OPTIONS=suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0
            export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
            export MAROVEX_SANITIZED=1
        fi
        ctest --output-on-failure -j "$(nproc)"
        ;;
    build)
        install_missing "${packages[@]}" "${example_packages[@]}"
        build
        ;;
    package)
        # A Debian package of the Release build: marovex_<version>_<arch>.deb
        # in the build folder; dpkg-shlibdeps works out its Depends.
        install_missing "${packages[@]}" dpkg-dev file
        build
        (cd "$build_dir" && cpack -G DEB)
        ;;
    install)
        shift
        install_missing "$@"
        ;;
    *)
        echo "usage: $0 run|test|build|package|install PACKAGE..." >&2
        exit 2
        ;;
esac
