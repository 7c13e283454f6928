#!/usr/bin/env bash
# The build cost of a file for an AVR: the time and peak memory avr-gcc
# takes to compile what marovexc --target avr generates, in each format it
# takes, against PROGMEM arrays written by hand the way Arduino sketches
# hold them (xxd -i with PROGMEM added): one array of the whole file, which
# avr-gcc refuses from 32 KB on, and the file split by hand into arrays of
# 25,000 bytes. Also the flash each object takes (avr-size).
#
#   bench/avr.sh
#
# Environment: BENCH_DIR   where inputs and outputs go (default: build/bench-avr)
#              BENCH_KB    the file's size in KB (default 100)
#              BENCH_RUNS  runs per measurement; the median is shown (default 5)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
kb=${BENCH_KB:-100}
runs=${BENCH_RUNS:-5}
work=${BENCH_DIR:-$root/build/bench-avr}

"$root/tools/dev.sh" install time xxd gcc-avr avr-libc
"$root/tools/dev.sh" build >/dev/null
marovexc="${MAROVEX_BUILD_DIR:-$root/build}/src/cli/marovexc"

mkdir -p "$work"
cd "$work"
rm -f ./*.o part.*
head -c $((kb * 1000)) /dev/urandom > in.bin
avr=(avr-gcc -mmcu=atmega2560 -Os -c)

# Prints "seconds | peak MB" of the median run (by time) of a shell command,
# or "fails: " and the compiler's first error.
measure() {
    local i
    : > times.txt
    for ((i = 0; i < runs; i++)); do
        if ! /usr/bin/time -f '%e %M' -o time.txt sh -c "$1" >/dev/null 2>error.txt; then
            echo "fails: $(grep -m 1 'error' error.txt | sed 's/.*error: //') |"
            return 0
        fi
        cat time.txt >> times.txt
    done
    sort -n times.txt | sed -n "$(((runs + 1) / 2))p" | awk '{ printf "%.2f s | %d MB", $1, $2 / 1024 }'
}

flash() {
    [ -f "$1" ] || { echo -; return; }
    avr-size -A "$1" 2> /dev/null | awk '$1 ~ /^\.(text|progmem|data)/ { sum += $2 } END { print sum + 0 }'
}

# By hand: xxd -i's array, in program memory.
xxd -i in.bin | sed 's/^unsigned char in_bin\[\]/const unsigned char in_bin[] PROGMEM/; 1i #include <avr/pgmspace.h>' > whole.c
split -b 25000 -d in.bin part.
{
    echo '#include <avr/pgmspace.h>'
    for part in part.*; do
        xxd -i "$part" | sed 's/^unsigned char \([a-z_0-9]*\)\[\]/const unsigned char \1[] PROGMEM/'
    done
} > split.c

echo "A ${kb} KB file for an ATmega2560, avr-gcc $(avr-gcc -dumpversion) -Os, median of $runs runs"
echo
echo "| source | generate | compile | peak memory | flash |"
echo "|---|---|---|---|---|"
for format in array string; do
    generate=$(measure "$marovexc --target avr --format $format -o $format.c in.bin" | cut -d'|' -f1)
    compile=$(measure "${avr[*]} $format.c -o $format.o")
    echo "| marovexc --target avr --format $format | $generate| $compile | $(flash $format.o) |"
done
echo "| by hand: one PROGMEM array (xxd -i) | - | $(measure "${avr[*]} whole.c -o whole.o") | $(flash whole.o) |"
echo "| by hand: PROGMEM arrays of 25,000 bytes | - | $(measure "${avr[*]} split.c -o split.o") | $(flash split.o) |"
