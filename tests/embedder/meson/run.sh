#!/usr/bin/env bash
# A Meson project (tests/embedder with its meson/ files) that takes Marovex
# as a subproject and embeds a file and a folder with a table through
# marovexc's dependency file: it builds and prints what it holds; a second build does nothing;
# adding, changing and removing a file in the folder each regenerate the
# source once, and leaving out a file changes nothing. Then the same project
# cross-compiled for 64-bit Arm Linux (--cross-file), with marovexc built for
# the build machine, runs under QEMU.
#   tests/embedder/meson/run.sh SOURCE_DIR
set -uo pipefail
source_dir=$(cd "$1" && pwd)
source "$source_dir/tests/checks.sh"

if ! command -v meson > /dev/null; then
    echo "SKIP: Meson is not installed (Debian: meson)"
    exit 77
fi
mkdir project
cp -r "$source_dir/tests/embedder/"{main.c,greeting.txt,site} "$source_dir/tests/embedder/meson/"{meson.build,aarch64.ini} project
mkdir project/subprojects
ln -s "$source_dir" project/subprojects/marovex
cd project

source "$source_dir/tests/embedder/expect.sh"
generated() { # what one build did: how often the embedding ran
    ninja -C "$1" > build.log 2>&1 || { cat build.log; fail "the build failed"; }
    grep -c 'Generating embedded' build.log
}

export CC=cc CXX=c++ # the compilers themselves, not a compiler cache Meson would find
meson setup build > setup.log 2>&1 || { cat setup.log; fail "meson setup"; finish ""; }
[ "$(generated build)" = 1 ] || fail "the first build did not embed once"
expect build/embedder
[ "$(generated build)" = 0 ] && grep -q 'no work to do' build.log || fail "a second build did work: $(cat build.log)"
sleep 1 # file times that differ from the last build's
echo added > site/docs/added.txt
[ "$(generated build)" = 1 ] || fail "adding a file did not embed once"
expect build/embedder
echo changed > site/index.html
[ "$(generated build)" = 1 ] || fail "changing a file did not embed once"
expect build/embedder
rm site/docs/added.txt
[ "$(generated build)" = 1 ] || fail "removing a file did not embed once"
expect build/embedder
[ "$(generated build)" = 0 ] || fail "a build after the removal did work"
echo '{"x":1}' > site/docs/guide.txt.map
[ "$(generated build)" = 0 ] || fail "changing a file left out embedded again"

if command -v aarch64-linux-gnu-gcc > /dev/null && command -v qemu-aarch64-static > /dev/null; then
    meson setup --cross-file aarch64.ini cross > cross-setup.log 2>&1 || { cat cross-setup.log; fail "meson setup --cross-file"; }
    ninja -C cross > cross.log 2>&1 || { tail -20 cross.log; fail "the cross build failed"; }
    tool=cross/subprojects/marovex/marovexc-build
    [ -x "$tool" ] && "$tool" --version > /dev/null || fail "no marovexc for the build machine"
    grep -q -E "COMMAND = [^ ]*marovexc-build " cross/build.ninja || fail "the embedding does not run the build machine's marovexc"
    [ ! -e cross/subprojects/marovex/marovexc ] || fail "the cross build built marovexc for Arm, which it does not need"
    expect cross/embedder qemu-aarch64-static -L /usr/aarch64-linux-gnu
    cross_built="; cross-compiled for aarch64 and run under QEMU"
else
    echo "SKIP inside: no aarch64 cross compiler or QEMU"
    cross_built=
fi
finish "the Meson consumer embeds, rebuilds once per change and never else$cross_built"
