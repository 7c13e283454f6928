#!/usr/bin/env bash
# Measures the window against marovexc on the same folder of small files:
# from adding the folder (the user's action) to the success message in the
# window, the whole run for marovexc, taken in turns on the same disk, with
# the outputs compared byte for byte. Also how long the window went without
# answering while the folder was added and while it ran (the goal is under
# 100 ms). Both are measured on an idle machine and again while a busy loop
# runs on every core, as a build in the background would.
#
#   bench/window.sh
#
# Environment: BENCH_DIR    where inputs and outputs go (default: build/bench-window)
#              BENCH_FILES  files in the folder (default 20000)
#              BENCH_RUNS   runs of each (default 5)
#              BENCH_LOAD   busy loops in the loaded round (default: one per core; 0 skips it)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
files=${BENCH_FILES:-20000}
runs=${BENCH_RUNS:-5}
work=${BENCH_DIR:-$root/build/bench-window}
build="${MAROVEX_BUILD_DIR:-$root/build}"

"$root/tools/dev.sh" install time
"$root/tools/dev.sh" build >/dev/null
cmake --build "$build" --target marovex_window_bench >/dev/null
marovexc="$build/src/cli/marovexc"
bench="$build/src/marovex_window_bench"

# shellcheck source=bench/tree.sh
source "$root/bench/tree.sh"
mkdir -p "$work"
cd "$work"
make_tree www "$files"

# The window's settings go to a folder of the benchmark's own.
export XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

loops=()
stop_load() {
    if ((${#loops[@]})); then
        kill "${loops[@]}" 2>/dev/null || true
        wait "${loops[@]}" 2>/dev/null || true
    fi
    loops=()
}
trap stop_load EXIT

# measure LABEL: both, in turns, and one line of figures.
measure() {
    : > window.txt
    : > cli.txt
    for _ in $(seq "$runs"); do
        "$bench" "$work/www" "$work/window.c" 1 2>/dev/null | tee -a window.txt
        /usr/bin/env time -f '%e' -a -o cli.txt "$marovexc" -o "$work/cli.c" "$work/www"
    done
    cmp window.c cli.c
    cmp window.h cli.h
    local window_s cli_s longest
    window_s=$(sed -n 's/.*add \([0-9.]*\) s.*start to message \([0-9.]*\) s.*/\1 \2/p' window.txt \
        | awk '{ print $1 + $2 }' | median)
    cli_s=$(median < cli.txt)
    longest=$(grep -o 'stall [0-9]*' window.txt | awk '{ print $2 }' | sort -n | tail -n 1)
    local ratio
    ratio=$(awk -v w="$window_s" -v c="$cli_s" 'BEGIN { printf "%.2f", w / c }')
    summary+=("$1: $files files, median of $runs runs: window ${window_s} s (adding the folder to the message), marovexc ${cli_s} s, ratio ${ratio}; longest the window went without answering: ${longest} ms")
}

summary=()
measure "idle"
load=${BENCH_LOAD:-$(nproc)}
if ((load > 0)); then
    for _ in $(seq "$load"); do
        (while :; do :; done) &
        loops+=($!)
    done
    measure "$load busy loops"
    stop_load
fi
echo
printf '%s\n' "${summary[@]}"
