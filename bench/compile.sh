#!/usr/bin/env bash
# Measures what the output formats cost at build time: the compile time and
# peak memory of the generated source for each format, side by side, on
# random inputs of 1, 4 and 16 MiB, with this machine's gcc and (when
# installed) clang; the time to generate a 100 MB input per format; and
# runs with 10,000 and 100,000 small inputs.
#
#   bench/compile.sh
#
# Environment: BENCH_DIR       where inputs and outputs go (default: build/bench-compile)
#              BENCH_SIZES_MIB input sizes to compile (default "1 4 16")
#              BENCH_RUNS      runs per measurement; the median is shown (default 3)
#              BENCH_MANY      counts of small inputs (default "10000 100000")
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
sizes=${BENCH_SIZES_MIB:-1 4 16}
runs=${BENCH_RUNS:-3}
many=${BENCH_MANY:-10000 100000}
work=${BENCH_DIR:-$root/build/bench-compile}

"$root/tools/dev.sh" install time
"$root/tools/dev.sh" build >/dev/null
marovexc="${MAROVEX_BUILD_DIR:-$root/build}/src/cli/marovexc"

mkdir -p "$work"
cd "$work"

# Prints "seconds peak-KiB" of the median run (by time) of a command.
measure() {
    local i
    for ((i = 0; i < runs; i++)); do
        /usr/bin/time -f '%e %M' -o time.txt "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
        cat time.txt
    done | sort -n | sed -n "$(((runs + 1) / 2))p"
}

compilers=(gcc)
command -v clang >/dev/null && compilers+=(clang)
echo "Compiling the generated source (-O2 -c), median of $runs: seconds and peak memory"
echo
printf '| input | compiler |'; for f in array string incbin; do printf ' %s |' "$f"; done; echo
printf '|---|---|---|---|---|\n'
for mib in $sizes; do
    head -c "$((mib * 1024 * 1024))" /dev/urandom > "in$mib.bin"
    for format in array string incbin; do
        "$marovexc" --format "$format" -o "$format$mib.c" "in$mib.bin"
    done
    for cc in "${compilers[@]}"; do
        printf '| %s MiB | %s |' "$mib" "$cc $("$cc" -dumpversion)"
        for format in array string incbin; do
            read -r seconds kib < <(measure "$cc" -O2 -c "$format$mib.c" -o out.o)
            printf ' %s s, %s MB |' "$seconds" "$((kib / 1024))"
        done
        echo
    done
done
echo

echo "Generating the source for 100 MB of random bytes, median of $runs"
echo
echo '| format | seconds | source size |'
echo '|---|---|---|'
head -c 100000000 /dev/urandom > in100.bin
for format in array string incbin; do
    read -r seconds kib < <(measure "$marovexc" --format "$format" -o gen.c in100.bin)
    echo "| $format | $seconds | $(stat -c %s gen.c) bytes |"
done
rm -f in100.bin gen.c gen.h
echo

echo "Many small inputs in one run (array format), median of $runs"
echo
echo '| inputs | seconds | per input |'
echo '|---|---|---|'
for count in $many; do
    rm -rf "many$count" && mkdir "many$count"
    (cd "many$count" && seq -w 1 "$count" | while read -r n; do printf '%s' "$n" > "$n"; done)
    read -r seconds kib < <(cd "many$count" && measure "$marovexc" -o ../many.c $(seq -w 1 "$count"))
    echo "| $count | $seconds | $(awk -v s="$seconds" -v n="$count" 'BEGIN { printf "%.1f µs", s / n * 1e6 }') |"
    rm -rf "many$count"
done
rm -f many.c many.h time.txt out.o
