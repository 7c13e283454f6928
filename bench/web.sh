#!/usr/bin/env bash
# Measures marovexc --table --compress gzip on a web folder of about 50 MB
# against gzip -9 and pigz -9 (every core) over the same files: the
# compressing is zlib's, which marovexc runs on every core too.
#
#   bench/web.sh [SIZE_MB]        (default 50)
#
# The folder: HTML, CSS, JS and JSON made of words drawn at random (about
# four fifths of the bytes), and PNG, WOFF2 and JPEG files of random bytes,
# which marovexc stores as they are.
#
# Environment: BENCH_DIR   where inputs and outputs go (default: build/bench)
#              BENCH_RUNS  hyperfine runs per command (default 5)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
size_mb=${1:-50}
runs=${BENCH_RUNS:-5}
work=${BENCH_DIR:-$root/build/bench}/web

"$root/tools/dev.sh" install hyperfine gzip pigz time
"$root/tools/dev.sh" build >/dev/null
marovexc="${MAROVEX_BUILD_DIR:-$root/build}/src/cli/marovexc"

mkdir -p "$work"
cd "$work"
if [ ! -f "site-$size_mb.done" ]; then
    rm -rf site
    mkdir -p site/css site/js site/api site/img site/fonts
    # Text: 2,000 words, drawn with a fixed seed, in lines of markup; each
    # file about 100 KB.
    text_files=$((size_mb * 8))
    awk -v files="$text_files" 'BEGIN {
        srand(29)
        for (w = 0; w < 2000; ++w) {
            word = ""
            n = 3 + int(rand() * 8)
            for (c = 0; c < n; ++c)
                word = word sprintf("%c", 97 + int(rand() * 26))
            words[w] = word
        }
        split("html css js json", kinds, " ")
        split("site/ site/css/ site/js/ site/api/", folders, " ")
        for (f = 0; f < files; ++f) {
            k = 1 + f % 4
            path = folders[k] "page" f "." kinds[k]
            size = 0
            while (size < 100000) {
                line = "<div class=\"" words[int(rand() * 2000)] "\">"
                for (i = 0; i < 12; ++i)
                    line = line " " words[int(rand() * 2000)]
                line = line "</div>"
                print line > path
                size += length(line) + 1
            }
            close(path)
        }
    }'
    # Compressed already: about a fifth of the bytes.
    binary_files=$((size_mb * 2))
    for i in $(seq 1 "$binary_files"); do
        case $((i % 3)) in
            0) name=site/img/photo$i.jpg ;;
            1) name=site/img/icon$i.png ;;
            2) name=site/fonts/font$i.woff2 ;;
        esac
        head -c 100000 /dev/urandom > "$name"
    done
    touch "site-$size_mb.done"
fi
files=$(find site -type f | wc -l)
echo "Input: $(du -sb site | cut -f1) bytes in $files files ($work/site)"

find site -type f -print0 | sort -z > files.list
hyperfine --warmup 1 --runs "$runs" --export-markdown speed-web.md \
    -n "marovexc --compress gzip (array)" "$marovexc --table web --compress gzip -o web.c site" \
    -n "marovexc --compress gzip (string)" "$marovexc --format string --table web --compress gzip -o web_s.cpp site" \
    -n "gzip -9, every file" "xargs -0 gzip -9 -c < files.list > all.gz" \
    -n "pigz -9, every file" "xargs -0 pigz -9 -c < files.list > all-pigz.gz" \
    -n "marovexc --table, no compression" "$marovexc --table web -o plain.c site"

stored=$(grep -c '"gzip", "' web.c || true)
echo
echo "Stored compressed: $stored of $files files; source $(stat -c %s web.c) bytes (array), $(stat -c %s web_s.cpp) (string)"
echo "gzip -9 of every file: $(stat -c %s all.gz) bytes"
peak=$(/usr/bin/time -f %M "$marovexc" --table web --compress gzip -o web.c site 2>&1 >/dev/null | tail -1)
echo "Peak memory, --compress gzip: $peak KiB ($(nproc) cores)"
