#!/usr/bin/env bash
# Measures the COFF object format against the best source format of each
# Windows toolchain: the time to generate, and the time and peak memory to
# build (compile the generated file, when there is one, and link a small
# program with it), for random inputs of 16 MiB and 1 GiB.
#
#   bench/coff.sh
#
# clang-cl with lld-link stands in for MSVC (string is MSVC's best source
# format); MinGW's GCC builds incbin. The Linux GCC row, with incbin, is
# there for scale.
#
# Environment: BENCH_DIR        where inputs and outputs go (default: build/bench-coff;
#                               needs about 8 GB free)
#              BENCH_SIZES_MIB  input sizes (default "16 1024")
#              BENCH_RUNS       runs per measurement; the median is shown (default 3)
#              BENCH_STRING_MAX_MIB  the largest input clang-cl compiles as a
#                               string (default 1024; it takes about 12 GB of memory)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
sizes=${BENCH_SIZES_MIB:-16 1024}
runs=${BENCH_RUNS:-3}
string_max=${BENCH_STRING_MAX_MIB:-1024}
work=${BENCH_DIR:-$root/build/bench-coff}

"$root/tools/dev.sh" install time clang clang-tools lld gcc-mingw-w64
"$root/tools/dev.sh" build >/dev/null
marovexc="${MAROVEX_BUILD_DIR:-$root/build}/src/cli/marovexc"
clang_cl=$(command -v clang-cl || command -v clang-cl-14)
lld_link=$(command -v lld-link || command -v lld-link-14)
kernel32=$(x86_64-w64-mingw32-gcc -print-file-name=libkernel32.a)

mkdir -p "$work"
cd "$work"

# Prints "seconds peak-MB" of the median run (by time) of a shell command,
# or "fails:" and the first line of its error.
measure() {
    local i
    : > times.txt
    for ((i = 0; i < runs; i++)); do
        if ! /usr/bin/time -f '%e %M' -o time.txt sh -c "$1" >/dev/null 2>error.txt; then
            echo "fails: $(grep -m 1 -i 'error' error.txt)"
            return 0
        fi
        cat time.txt >> times.txt
    done
    sort -n times.txt | sed -n "$(((runs + 1) / 2))p" | awk '{ printf "%s s, %d MB", $1, $2 / 1024 }'
}

cat > main.c <<'SOURCE'
#include "res.h"
int main(void) { return _in_bin[_in_bin_length / 2] == 1; }
SOURCE
cat > entry.c <<'SOURCE'
#include "res.h"
int start(void) { return _in_bin[_in_bin_length / 2] == 1; }
SOURCE
link_msvc="$lld_link /nologo /machine:x64 /subsystem:console /nodefaultlib /entry:start entry.obj res.obj $kernel32 /out:check.exe"

echo "| input | toolchain | format | generate | build (compile + link) |"
echo "|---|---|---|---|---|"
for mib in $sizes; do
    head -c "$((mib * 1024 * 1024))" /dev/urandom > in.bin
    coff_gen=$(measure "$marovexc --format coff -o res.obj in.bin")
    incbin_gen=$(measure "$marovexc --format incbin -o res.c in.bin")
    # The small programs, built apart: res.h gives the length.
    "$clang_cl" /nologo /c /O2 /GS- entry.c /Foentry.obj
    x86_64-w64-mingw32-gcc -O2 -c main.c -o main-mingw.o
    gcc -O2 -c main.c -o main-gcc.o
    echo "| $mib MiB | clang-cl + lld-link | coff | $coff_gen | $(measure "$link_msvc") |"
    if [ "$mib" -le "$string_max" ]; then
        string_gen=$(measure "$marovexc --format string -o string.c in.bin")
        echo "| $mib MiB | clang-cl + lld-link | string | $string_gen |" \
             "$(measure "$clang_cl /nologo /c /O2 string.c /Fores.obj && $link_msvc") |"
        "$marovexc" --format coff -o res.obj in.bin
    fi
    echo "| $mib MiB | MinGW gcc | coff | $coff_gen | $(measure "x86_64-w64-mingw32-gcc main-mingw.o res.obj -o check-mingw.exe") |"
    echo "| $mib MiB | MinGW gcc | incbin | $incbin_gen |" \
         "$(measure "x86_64-w64-mingw32-gcc -O2 -c res.c -o res-mingw.o && x86_64-w64-mingw32-gcc main-mingw.o res-mingw.o -o check-mingw.exe") |"
    echo "| $mib MiB | gcc (Linux) | incbin | $incbin_gen |" \
         "$(measure "gcc -O2 -c res.c -o res-gcc.o && gcc main-gcc.o res-gcc.o -o check-gcc") |"
done
rm -f in.bin string.c string.h res.obj res.c res.h ./*.o ./*.exe check-gcc time.txt times.txt error.txt
