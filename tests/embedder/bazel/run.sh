#!/usr/bin/env bash
# A Bazel project (tests/embedder with its bazel/ files) that takes Marovex
# as the repository "marovex" and embeds a file and a folder with a table
# through marovex_embed() from bazel/marovex_embed.bzl: it builds, offline,
# and prints what it holds; a second build does nothing; adding, changing
# and removing a file in the folder each run the embedding once.
#   tests/embedder/bazel/run.sh SOURCE_DIR
set -uo pipefail
source_dir=$(cd "$1" && pwd)
source "$source_dir/tests/checks.sh"

if ! command -v bazel > /dev/null; then
    echo "SKIP: Bazel is not installed (Debian: bazel-bootstrap)"
    exit 77
fi
mkdir project
cp -r "$source_dir/tests/embedder/"{main.c,greeting.txt,site} "$source_dir/tests/embedder/bazel/BUILD.bazel" project
cat > project/WORKSPACE <<WORKSPACE
workspace(name = "embedder")

local_repository(
    name = "marovex",
    path = "$source_dir",
)
WORKSPACE
cd project
source "$source_dir/tests/embedder/expect.sh"

# A server and caches of its own, gone with the test; no rc file of the
# user's (Debian's own says where Bazel is installed); rules_cc and rules_java as Marovex gives them for building
# offline with Debian's Bazel.
startup=(--output_user_root="$work/bazel" --nohome_rc)
trap 'bazel "${startup[@]}" shutdown > /dev/null 2>&1; rm -rf "$work"' EXIT
generated() { # what one build did: how often the embedding ran
    bazel "${startup[@]}" build --subcommands \
        --override_repository=rules_cc="$source_dir/bazel/offline/rules_cc" \
        --override_repository=rules_java="$source_dir/bazel/offline/rules_java" \
        //:embedder > build.log 2>&1 || { tail -30 build.log; fail "the build failed"; }
    grep -c '^SUBCOMMAND: # //:embedded_files' build.log
}

[ "$(generated)" = 1 ] || fail "the first build did not embed once"
expect bazel-bin/embedder
[ "$(generated)" = 0 ] || fail "a second build did work: $(cat build.log)"
echo added > site/docs/added.txt
[ "$(generated)" = 1 ] || fail "adding a file did not embed once"
expect bazel-bin/embedder
echo changed > site/index.html
[ "$(generated)" = 1 ] || fail "changing a file did not embed once"
expect bazel-bin/embedder
rm site/docs/added.txt
[ "$(generated)" = 1 ] || fail "removing a file did not embed once"
expect bazel-bin/embedder
[ "$(generated)" = 0 ] || fail "a build after the removal did work"
# The other options reached marovexc, which refuses any it does not know:
# the map it wrote, and the responder, show them.
map=bazel-bin/options.json
grep -q '"align": 16' "$map" && grep -q '"section": ".rodata.options"' "$map" \
    && grep -q '"name": "index.html"' "$map" && ! grep -q '"name": "greeting.txt"' "$map" \
    || fail "the options' map does not show them: $(head -c 600 "$map")"
grep -q 'options_respond' bazel-bin/options.h || fail "no HTTP responder"
finish "the Bazel consumer embeds offline and rebuilds once per change, never else"
