#!/usr/bin/env bash
# Shows that --compress gzip keeps memory flat whatever a file's size: peak
# memory (GNU time's maximum resident set) and time of marovexc on a file of
# random bytes, which does not shrink and is stored as it is, and on a text
# file, whose long member is measured first and then made again straight
# into the source.
#
#   bench/gzip_memory.sh [RANDOM_MB] [TEXT_MB]     (default 400 and 2000)
#
# Environment: BENCH_DIR   where inputs and outputs go (default: build/bench);
#                          it needs about twice TEXT_MB free, plus RANDOM_MB
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
random_mb=${1:-400}
text_mb=${2:-2000}
work=${BENCH_DIR:-$root/build/bench}/gzip-memory

"$root/tools/dev.sh" install time gzip
"$root/tools/dev.sh" build >/dev/null
marovexc="${MAROVEX_BUILD_DIR:-$root/build}/src/cli/marovexc"

mkdir -p "$work/random" "$work/text"
cd "$work"
if [ ! -f "random/$random_mb.done" ]; then
    rm -f random/*
    head -c "$((random_mb * 1024 * 1024))" /dev/urandom > random/noise.bin
    touch "random/$random_mb.done"
fi
if [ ! -f "text/$text_mb.done" ]; then
    rm -f text/*
    # Lines of 2,000 words drawn at random, as bench/web.sh makes them: text
    # that deflate takes to about two fifths. A block of 10 MB, repeated
    # further apart than deflate's window reaches.
    awk 'BEGIN {
        srand(29)
        for (w = 0; w < 2000; ++w) {
            word = ""
            n = 3 + int(rand() * 8)
            for (c = 0; c < n; ++c)
                word = word sprintf("%c", 97 + int(rand() * 26))
            words[w] = word
        }
        size = 0
        while (size < 10000000) {
            line = "<div class=\"" words[int(rand() * 2000)] "\">"
            for (i = 0; i < 12; ++i)
                line = line " " words[int(rand() * 2000)]
            line = line "</div>"
            print line
            size += length(line) + 1
        }
    }' > text/block.txt
    block=$(stat -c %s text/block.txt)
    # head stops the loop early, by SIGPIPE.
    for _ in $(seq 1 $(( (text_mb * 1024 * 1024 + block - 1) / block ))); do cat text/block.txt; done \
        | head -c "$((text_mb * 1024 * 1024))" > text/words.txt || true
    rm text/block.txt
    touch "text/$text_mb.done"
fi

echo "| input | stored as | time | peak memory |"
echo "|---|---|---|---|"
for input in random/noise.bin text/words.txt; do
    dir=$(dirname "$input")
    /usr/bin/time -f '%e %M' -o time.txt \
        "$marovexc" --table t --compress gzip --format string --exclude '*.done' -o "out-$dir.c" "$dir"
    read -r seconds kib < time.txt
    stored=$(grep -q ', "gzip", ' "out-$dir.c" && echo "gzip" || echo "as it is")
    printf '| %s, %s MB | %s | %s s | %s MiB |\n' "$input" "$(( $(stat -c %s "$input") / 1048576 ))" \
        "$stored" "$seconds" "$((kib / 1024))"
    rm -f "out-$dir.c" "out-$dir.h"
done
