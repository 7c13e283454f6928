#!/usr/bin/env bash
# Measures what folders and the lookup table cost: walking a folder of
# 10,000 small files with --table against naming the same files one by one,
# and NAME_find() on a table of 100,000 entries, 1,000,000 lookups.
#
#   bench/folders.sh
#
# Environment: BENCH_DIR    where inputs and outputs go (default: build/bench-folders)
#              BENCH_FILES  files in the walked folder (default 10000)
#              BENCH_TABLE  entries of the lookup table (default 100000)
#              BENCH_RUNS   hyperfine runs per command (default 10)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
files=${BENCH_FILES:-10000}
entries=${BENCH_TABLE:-100000}
runs=${BENCH_RUNS:-10}
work=${BENCH_DIR:-$root/build/bench-folders}

"$root/tools/dev.sh" install hyperfine
"$root/tools/dev.sh" build >/dev/null
marovexc="${MAROVEX_BUILD_DIR:-$root/build}/src/cli/marovexc"

# shellcheck source=bench/tree.sh
source "$root/bench/tree.sh"

mkdir -p "$work"
cd "$work"
make_tree www "$files"
(cd www && find . -type f | sort) > named.txt
cat > named.sh <<SCRIPT
cd www && exec "$marovexc" -o ../named.c "\$@" \$(cat ../named.txt)
SCRIPT
echo "Walking a folder of $files small files"
hyperfine --warmup 1 --runs "$runs" --export-markdown walk.md \
    -n "named one by one" "sh named.sh" \
    -n "named one by one, --table" "sh named.sh --table web" \
    -n "the folder, --table" "$marovexc -o walked.c --table web www"
echo

echo "NAME_find on a table of $entries entries"
make_tree big "$entries"
"$marovexc" --format string --table big -o big.c big
cat > lookup.c <<'SOURCE'
#include "big.h"

#include <stdio.h>
#include <time.h>

int main(void)
{
    const long lookups = 1000000;
    struct timespec start, end;
    size_t found = 0;
    long i;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (i = 0; i < lookups; ++i) {
        /* Every entry in turn, spread over the table. */
        const struct big_file *file = big_find(big[(size_t)(i * 7919) % big_count].name);
        found += file != NULL;
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double seconds = (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9;
    printf("%ld lookups on %d entries: %.3f s (%.0f ns each), %zu found\n", lookups, big_count, seconds,
           seconds / (double)lookups * 1e9, found);
    return found == (size_t)lookups ? 0 : 1;
}
SOURCE
cc -O2 -o lookup lookup.c big.c
./lookup
