#!/usr/bin/env bash
# Measures marovexc against xxd -i and against merely copying the generated
# source, all on the same input and the same disk, then on 10,000 small files
# in a folder, and its peak memory on a small and a large input.
#
#   bench/run.sh [SIZE_MB]        (default 100)
#
# Environment: BENCH_DIR   where inputs and outputs go (default: build/bench;
#                          needs about 7 GB free for the 1 GB memory run)
#              BENCH_LARGE_MB  size of the large memory run (default 1024; 0 skips it)
#              BENCH_RUNS  hyperfine runs per command (default 10)
#              BENCH_BEFORE  another marovexc (an earlier build) to run beside
#                          this one on the same inputs, with the same checks
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
size_mb=${1:-100}
large_mb=${BENCH_LARGE_MB:-1024}
runs=${BENCH_RUNS:-10}
work=${BENCH_DIR:-$root/build/bench}

"$root/tools/dev.sh" install hyperfine xxd time
"$root/tools/dev.sh" build >/dev/null
marovexc="${MAROVEX_BUILD_DIR:-$root/build}/src/cli/marovexc"
before=${BENCH_BEFORE:-}
source "$root/bench/tree.sh"

mkdir -p "$work"
cd "$work"
echo "Input: ${size_mb} MB of random bytes in $work"
head -c "$((size_mb * 1000 * 1000))" /dev/urandom > input.bin
"$marovexc" -o reference.c input.bin
echo "Generated source: $(stat -c %s reference.c) bytes"
echo

compare=()
[ -n "$before" ] && compare=(-n "marovexc before" "$before -o before.c input.bin")
hyperfine --warmup 1 --runs "$runs" --export-markdown speed.md \
    -n "marovexc" "$marovexc -o out.c input.bin" \
    "${compare[@]}" \
    -n "xxd -i" "xxd -i input.bin > xxd.c" \
    -n "cat (copy the generated source)" "cat reference.c > copy.c" \
    -n "cat + sync (copy it durably)" "cat reference.c > copy.c && sync copy.c"
cmp out.c reference.c
[ -z "$before" ] || cmp before.c reference.c
echo

echo "10,000 files of 2 to 6 bytes in 100 folders"
make_tree tree 10000
"$marovexc" --table tree -o tree_reference.c tree
compare=()
[ -n "$before" ] && compare=(-n "marovexc before, folder" "$before --table tree -o tree_before.c tree")
hyperfine --warmup 1 --runs "$runs" --export-markdown speed-files.md \
    -n "marovexc, folder" "$marovexc --table tree -o tree_out.c tree" \
    "${compare[@]}"
cmp tree_out.c tree_reference.c
[ -z "$before" ] || cmp tree_before.c tree_reference.c
echo

peak_kib() {
    /usr/bin/time -f '%M' "$1" -o mem.c "$2" 2>&1 >/dev/null | tail -n 1
}
head -c 1000000 /dev/urandom > small.bin
for program in "$marovexc" $before; do
    [ "$program" = "$marovexc" ] && label=marovexc || label="marovexc before"
    echo "Peak resident memory, $label, 1 MB input: $(peak_kib "$program" small.bin) KiB"
    echo "Peak resident memory, $label, 10,000 files: $(peak_kib "$program" tree) KiB"
done
if [ "$large_mb" -gt 0 ]; then
    head -c "$((large_mb * 1024 * 1024))" /dev/urandom > large.bin
    for program in "$marovexc" $before; do
        [ "$program" = "$marovexc" ] && label=marovexc || label="marovexc before"
        echo "Peak resident memory, $label, ${large_mb} MiB input: $(peak_kib "$program" large.bin) KiB"
    done
    rm -f large.bin mem.c mem.h
fi
rm -f xxd.c copy.c
