#!/usr/bin/env bash
# Measures what the content digest costs incbin: generating an incbin source
# (which reads every input once, for the digest) against an atomic copy of
# the same inputs (cp into a temporary name, then mv into place), on one
# large file and on a folder of many small ones.
#
#   bench/incbin.sh [SIZE_MB]        (default 100)
#
# Environment: BENCH_DIR    where inputs and outputs go (default: build/bench-incbin)
#              BENCH_FILES  small files in the folder (default 10000)
#              BENCH_RUNS   hyperfine runs per command (default 10)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
size_mb=${1:-100}
files=${BENCH_FILES:-10000}
runs=${BENCH_RUNS:-10}
work=${BENCH_DIR:-$root/build/bench-incbin}

"$root/tools/dev.sh" install hyperfine
"$root/tools/dev.sh" build >/dev/null
marovexc="${MAROVEX_BUILD_DIR:-$root/build}/src/cli/marovexc"

rm -rf "$work" && mkdir -p "$work/out"
cd "$work"
head -c "$((size_mb * 1000 * 1000))" /dev/urandom > input.bin
mkdir -p tree
(cd tree && seq -w 0 "$((files - 1))" | awk '{ d = "d" substr($0, 1, length($0) - 2); print d "/f" $0 ".txt" }' \
    | while read -r path; do mkdir -p "${path%/*}"; printf '%s\n' "$path" > "$path"; done)
echo "Inputs: ${size_mb} MB of random bytes; a folder of $files small files"
echo

hyperfine --warmup 2 --runs "$runs" --export-markdown large.md \
    -n "marovexc --format incbin, ${size_mb} MB" "$marovexc --format incbin -o out/large.c input.bin" \
    -n "atomic copy, ${size_mb} MB" "cp input.bin out/copy.tmp && mv out/copy.tmp out/copy.bin"
echo
hyperfine --warmup 2 --runs "$runs" --export-markdown folder.md \
    -n "marovexc --format incbin, $files files" "$marovexc --format incbin -o out/tree.c tree" \
    -n "atomic copy, $files files" "rm -rf out/tree.tmp && cp -r tree out/tree.tmp && rm -rf out/tree && mv out/tree.tmp out/tree"
