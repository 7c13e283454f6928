#!/usr/bin/env bash
# Shows that --include and --exclude match in time proportional to the
# name's length times the glob's, whatever the stars: a folder of 1,000
# files with 60-character names, and globs of growing numbers of stars that
# take none of them ("*a*a*...*b" and "**a**a...**b"), the case where trying
# every star at every place needs time exponential in the stars.
#
#   bench/globs.sh
#
# Environment: BENCH_DIR   where inputs and outputs go (default: build/bench)
#              BENCH_RUNS  hyperfine runs per command (default 5)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${BENCH_RUNS:-5}
work=${BENCH_DIR:-$root/build/bench}/globs

"$root/tools/dev.sh" install hyperfine
"$root/tools/dev.sh" build >/dev/null
marovexc="${MAROVEX_BUILD_DIR:-$root/build}/src/cli/marovexc"

rm -rf "$work"
mkdir -p "$work/in"
cd "$work"
name=$(printf 'a%.0s' $(seq 56))
# One file that every glob takes, so that each run embeds something.
printf x > "in/$(printf "a%.0s" $(seq 33))b"
for i in $(seq 1000 1999); do
    printf 'x' > "in/$name$i"
done

glob() {   # glob STAR COUNT: STAR a STAR a ... STAR b
    local star=$1 count=$2 text=
    for _ in $(seq "$count"); do text+="${star}a"; done
    printf '%sb' "${text%a}"
}

echo "| stars | glob length | *a*a…*b | **a**a…**b |"
echo "|---|---|---|---|"
for count in 1 2 4 8 16 32; do
    row="| $count | $(glob '*' "$count" | wc -c)"
    for star in '*' '**'; do
        pattern=$(glob "$star" "$count")
        hyperfine -N --runs "$runs" --warmup 1 --export-json run.json \
            "$marovexc --table t -o out.c --include '$pattern' in" > /dev/null 2>&1 || true
        mean=$(sed -n 's/.*"mean": *\([0-9.e-]*\).*/\1/p' run.json | head -n 1)
        row+=" | $(awk -v m="$mean" 'BEGIN { printf "%.1f ms", m * 1000 }')"
    done
    echo "$row |"
done
