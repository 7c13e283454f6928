#!/usr/bin/env bash
# The HTTP responder (--http) of a small site, compressed where that pays:
# respond_check.c asks it every rule, built as C and as C++ with each
# compiler at hand, with every warning an error.
#   tests/http/http_responder.sh MAROVEXC SOURCE_DIR
set -uo pipefail
marovexc=$1
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/checks.sh"

mkdir -p site/sub site/css
for i in $(seq 1 200); do echo "<p>line $i of the index</p>"; done > site/index.html
for i in $(seq 1 200); do echo "console.log($i);"; done > site/app.3f2a9c1b.js
head -c 3000 /dev/urandom > site/logo.png
echo home > site/home.txt
echo '<p>a folder</p>' > site/sub/index.html
echo 'body { margin: 0; }' > site/css/site.css
"$marovexc" --table site --compress gzip --http -o site.c site > /dev/null || fail "marovexc --http"
cp site.c site.cpp

built=0
for compiler in cc gcc clang; do
    command -v "$compiler" > /dev/null || continue
    "$compiler" -std=c99 -Wall -Wextra -Werror -I. -o "check-$compiler" "$source_dir/tests/http/respond_check.c" site.c \
        || { fail "$compiler: does not build as C"; continue; }
    "./check-$compiler" || fail "$compiler: the responder answers otherwise"
    built=$((built + 1))
done
for compiler in c++ g++ clang++; do
    command -v "$compiler" > /dev/null || continue
    "$compiler" -std=c++17 -Wall -Wextra -Werror -I. -x c++ -o "check-$compiler" \
        "$source_dir/tests/http/respond_check.c" site.cpp \
        || { fail "$compiler: does not build as C++"; continue; }
    "./check-$compiler" || fail "$compiler: the responder answers otherwise"
    built=$((built + 1))
done
[ "$built" -gt 0 ] || fail "no C or C++ compiler"
finish "the responder answers every rule ($built builds)"
