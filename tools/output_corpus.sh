#!/usr/bin/env bash
# Writes what a marovexc makes of a fixed corpus: every format, COFF
# machine, table, compression, alignment, section, folder choice and odd
# file name, each into a folder of its own under OUT, with its header, its
# depfile and, for a run that is refused, its message and exit code. Two
# builds compare by their folders:
#
#   tools/output_corpus.sh OLD_MAROVEXC /tmp/before
#   tools/output_corpus.sh build/src/cli/marovexc /tmp/after
#   diff -r /tmp/before /tmp/after
#
# The inputs are made the same way each time (no random bytes, no times),
# under OUT/in, so paths in incbin sources and depfiles agree too when OUT
# is the same path for both runs: move the first folder aside before the
# second run, or give both runs one OUT in turn.
set -euo pipefail

marovexc=$(realpath "$1")
out=$2
rm -rf "$out"
mkdir -p "$out/in/site/css" "$out/in/site/js" "$out/in/site/.well-known" "$out/in/odd"
cd "$out/in"

# Bytes of every value, text that compresses, text that does not pay, an
# empty file and names that test the identifier rules.
awk 'BEGIN { for (i = 0; i < 4096; i++) printf "%c", i % 256 }' > bytes.bin
: > empty.txt
for i in $(seq 1 400); do echo "body { margin: $i px; color: #123456; }"; done > site/css/site.css
for i in $(seq 1 300); do echo "console.log('line $i of the script');"; done > site/js/app.js
printf 'short' > site/index.html
printf 'User-agent: *\n' > site/.well-known/robots.txt
awk 'BEGIN { for (i = 0; i < 2000; i++) printf "%c", (i * 7919) % 251 }' > site/logo.png
printf 'x' > 'odd/DejaVuSans-Bold.ttf'
printf 'y' > 'odd/图标.png'
printf 'z' > $'odd/a\xff.bin'
printf 'q' > 'odd/with space?.txt'
printf '"\\' > 'odd/quote".h'
printf 'cafe' > $'odd/cafe\xcc\x81.txt'
printf 'tri' > 'odd/??=x.txt'
printf 1 > a-b.txt
printf 2 > a_b.txt

cd "$out"
run() {
    local name=$1
    shift
    mkdir -p "$name"
    local code=0
    (cd "$name" && "$marovexc" "$@" > stdout.txt 2> stderr.txt) || code=$?
    echo "$code" > "$name/exit.txt"
}

for format in array string incbin; do
    for ext in c cpp; do
        run "$format-$ext" -o "out.$ext" --format "$format" ../in/bytes.bin ../in/empty.txt ../in/odd
        run "$format-$ext-depfile" -o "out.$ext" --format "$format" --depfile out.d ../in/bytes.bin ../in/site
        run "$format-$ext-placed" -o "out.$ext" --format "$format" --align 64 --section .rodata.assets ../in/bytes.bin ../in/site
        run "$format-$ext-macho" -o "out.$ext" --format "$format" --section __DATA,__assets ../in/bytes.bin
        run "$format-$ext-table" -o "out.$ext" --format "$format" --table web ../in/site ../in/odd
    done
done
for format in array string; do
    for ext in c cpp; do
        run "$format-$ext-gzip" -o "out.$ext" --format "$format" --table web --compress gzip --depfile out.d \
            --hidden --exclude '*.png' ../in/site
        run "$format-$ext-gzip-placed" -o "out.$ext" --format "$format" --table assets --compress gzip \
            --align 16 --section .flash ../in/site
    done
done
for machine in x64 x86 arm64; do
    run "coff-$machine" -o out.obj --format coff --machine "$machine" ../in/bytes.bin ../in/empty.txt ../in/odd
    run "coff-$machine-placed" -o out.obj --format coff --machine "$machine" --align 4096 --section .assets ../in/site
done
run choice -o out.c --include '*.css' --include 'js/' --hidden ../in/site
run choice-exclude -o out.c --exclude 'css/**' --exclude '/index.html' ../in/site
printf '../in/site/css/site.css\r\n../in/bytes.bin\r\n' > list.txt
run files-from -o out.c --files-from ../list.txt ../in/empty.txt

# Refusals: the message and the exit code are the output.
run refuse-coff-table -o out.obj --format coff --table web ../in/site
run refuse-coff-macho -o out.obj --format coff --section __DATA,__x ../in/bytes.bin
run refuse-compress-notable -o out.c --compress gzip ../in/bytes.bin
run refuse-compress-incbin -o out.c --format incbin --table web --compress gzip ../in/site
run refuse-align -o out.c --align 3 ../in/bytes.bin
run refuse-section -o out.c --section 'a b' ../in/bytes.bin
run refuse-table -o out.c --table web_file ../in/site
run refuse-clash -o out.c ../in/bytes.bin ../in/./bytes.bin ../in/a-b.txt ../in/a_b.txt
run refuse-depfile -o out.c --depfile out.d ../in/odd
run refuse-missing -o out.c ../in/nothing.bin
run refuse-own-header -o out.h ../in/bytes.bin
run refuse-coff-ext -o out.c --format coff ../in/bytes.bin
run refuse-format -o out.c --format hex ../in/bytes.bin
run refuse-machine -o out.obj --format coff --machine mips ../in/bytes.bin
run refuse-empty-glob -o out.c --include '' ../in/site
