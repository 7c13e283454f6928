#!/usr/bin/env bash
# Measures marovexc against xxd -i and against merely copying the generated
# source, all on the same input and the same disk, and its peak memory on a
# small and a large input.
#
#   bench/run.sh [SIZE_MB]        (default 100)
#
# Environment: BENCH_DIR   where inputs and outputs go (default: build/bench;
#                          needs about 7 GB free for the 1 GB memory run)
#              BENCH_LARGE_MB  size of the large memory run (default 1024; 0 skips it)
#              BENCH_RUNS  hyperfine runs per command (default 10)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
size_mb=${1:-100}
large_mb=${BENCH_LARGE_MB:-1024}
runs=${BENCH_RUNS:-10}
work=${BENCH_DIR:-$root/build/bench}

"$root/tools/dev.sh" install hyperfine xxd time
"$root/tools/dev.sh" build >/dev/null
marovexc="${MAROVEX_BUILD_DIR:-$root/build}/src/cli/marovexc"

mkdir -p "$work"
cd "$work"
echo "Input: ${size_mb} MB of random bytes in $work"
head -c "$((size_mb * 1000 * 1000))" /dev/urandom > input.bin
"$marovexc" -o reference.c input.bin
echo "Generated source: $(stat -c %s reference.c) bytes"
echo

hyperfine --warmup 1 --runs "$runs" --export-markdown speed.md \
    -n "marovexc" "$marovexc -o out.c input.bin" \
    -n "xxd -i" "xxd -i input.bin > xxd.c" \
    -n "cat (copy the generated source)" "cat reference.c > copy.c" \
    -n "cat + sync (copy it durably)" "cat reference.c > copy.c && sync copy.c"
cmp out.c reference.c
echo

peak_kib() {
    /usr/bin/time -f '%M' "$marovexc" -o mem.c "$1" 2>&1 >/dev/null | tail -n 1
}
head -c 1000000 /dev/urandom > small.bin
echo "Peak resident memory, 1 MB input: $(peak_kib small.bin) KiB"
if [ "$large_mb" -gt 0 ]; then
    head -c "$((large_mb * 1024 * 1024))" /dev/urandom > large.bin
    echo "Peak resident memory, ${large_mb} MiB input: $(peak_kib large.bin) KiB"
    rm -f large.bin mem.c mem.h
fi
rm -f xxd.c copy.c
