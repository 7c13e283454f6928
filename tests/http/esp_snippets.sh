#!/usr/bin/env bash
# The example's snippets for ESP-IDF's HTTP server and ESPAsyncWebServer,
# compiled with the example site's responder (--target esp32) against
# stand-ins for those libraries' headers (tests/http/esp), which Debian
# does not have, by each host compiler, with every warning an error. The
# ESP toolchain at hand (xtensa-lx106-elf) has no C library for them.
#   tests/http/esp_snippets.sh MAROVEXC SOURCE_DIR
set -uo pipefail
marovexc=$1
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/checks.sh"

"$marovexc" --table site --http --target esp32 -o site.c "$source_dir/examples/web/site" > /dev/null \
    || fail "marovexc --http --target esp32"
cp site.c site.cpp
snippets=$source_dir/examples/web/esp
built=0
for compiler in gcc clang; do
    command -v "$compiler" > /dev/null || continue
    "$compiler" -std=c99 -Wall -Wextra -Werror -I. -I"$source_dir/tests/http/esp" -c "$snippets/esp_idf_httpd.c" \
        -o "idf-$compiler.o" && "$compiler" -std=c99 -Wall -Wextra -Werror -c site.c -o "site-$compiler.o" \
        || fail "$compiler: the ESP-IDF snippet does not build"
    built=$((built + 1))
done
for compiler in g++ clang++; do
    command -v "$compiler" > /dev/null || continue
    "$compiler" -std=c++17 -Wall -Wextra -Werror -I. -I"$source_dir/tests/http/esp" \
        -c "$snippets/esp_async_web_server.cpp" -o "async-$compiler.o" \
        && "$compiler" -std=c++17 -Wall -Wextra -Werror -c site.cpp -o "site-$compiler.o" \
        || fail "$compiler: the ESPAsyncWebServer snippet does not build"
    built=$((built + 1))
done
[ "$built" -gt 0 ] || fail "no C or C++ compiler"
finish "the ESP snippets build with the responder ($built builds)"
