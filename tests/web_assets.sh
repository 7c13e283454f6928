#!/usr/bin/env bash
# A web folder through marovexc --table --compress gzip, checked from the
# outside:
#   - every file comes back byte for byte from the compiled table: gzip
#     members inflated by zlib in the program and by gzip(1), the rest as
#     stored; text that compresses is stored compressed, a PNG and files too
#     small to pay are stored as they are, an empty file is empty;
#   - two runs give the same bytes, whatever the files' times;
#   - the media types and ETags (XXH64, quoted) of the table;
#   - the C++ accessors compiled as C++17 and C++20 with GCC and Clang, and
#     the plain struct from C;
#   - --include, --exclude and --hidden choose the files, and the dependency
#     file names only those taken.
#   tests/web_assets.sh MAROVEXC SOURCE_DIR
set -uo pipefail
marovexc=$1
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/checks.sh"

# The folder: text that compresses (also twice under two names), a real
# PNG, an empty file, a small text, a JSON of random bytes in hex (which
# compresses, but less), dot files, a source map and a folder to leave out.
mkdir -p www/css www/js www/img www/.well-known www/node_modules/lib
for i in $(seq 1 300); do
    echo "<li class=\"item\">Item $i of the list, with the same words every time</li>"
done > www/index.html
cp www/index.html www/copy.html
for i in $(seq 1 200); do echo ".c$i { margin: ${i}px; padding: 0 auto; }"; done > www/css/site.css
for i in $(seq 1 200); do echo "export function f$i(x) { return x * $i; }"; done > www/js/app.js
echo '{"version":3,"mappings":""}' > www/js/app.js.map
cp "$source_dir/resources/icon/hicolor/256x256/apps/marovex.png" www/img/logo.png
: > www/empty.txt
printf 'short text that does not pay\n' > www/small.txt
od -An -tx1 -N 4000 /dev/urandom | tr -d ' \n' > www/data.json
echo 'acme' > www/.well-known/security.txt
echo 'module.exports = 1;' > www/node_modules/lib/index.js

# The same bytes on every run, whatever the files' times.
"$marovexc" --table web --compress gzip -o first.cpp www || fail "marovexc --compress gzip failed"
touch -d '2001-02-03 04:05:06' www/index.html www/img/logo.png
mkdir second
"$marovexc" --table web --compress gzip -o second/first.cpp www || fail "the second run failed"
cmp -s first.cpp second/first.cpp && cmp -s first.h second/first.h || fail "two runs gave different bytes"
grep -q 'web_file_img_logo_png\[\]' first.h || fail "the header lacks the PNG"

# A program that writes every file back, inflating gzip members with zlib,
# and prints what the table says of it; C++20 also reads span().
cat > dump.cpp <<'EOF'
#include "first.h"

#include <zlib.h>

#include <cstdio>
#include <string>

static std::string inflated(std::string_view member)
{
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        return "<inflateInit2 failed>";
    std::string out;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(member.data()));
    z.avail_in = static_cast<uInt>(member.size());
    int status = Z_OK;
    while (status == Z_OK) {
        char buffer[4096];
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    return status == Z_STREAM_END && z.avail_in == 0 ? out : "<not one gzip member>";
}

int main(int, char **argv)
{
    std::size_t files = 0;
    for (const web_file &file : web_file::all()) {
        ++files;
        if (web_find(std::string(file.name)) != &file || web_find(file.name) != &file || file.data[file.size] != 0)
            return 1;
        const std::string bytes = file.encoding ? inflated(file.bytes()) : std::string(file.bytes());
        if (bytes.size() != file.original_size)
            std::printf("%s: %zu bytes, the table says %zu\n", file.name, bytes.size(), file.original_size);
#ifdef __cpp_lib_span
        if (file.span().size() != file.size || file.span().data() != file.data)
            return 1;
#endif
        const std::string path = std::string(argv[1]) + "/" + file.name;
        if (std::FILE *out = std::fopen(path.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
        if (file.encoding) {
            const std::string stored = path + ".gz";
            if (std::FILE *out = std::fopen(stored.c_str(), "wb")) {
                std::fwrite(file.data, 1, file.size, out);
                std::fclose(out);
            }
        }
        std::printf("%s|%zu|%zu|%s|%s|%s\n", file.name, file.size, file.original_size,
                    file.encoding ? file.encoding : "-", file.mime_type, file.etag);
    }
    if (files != web_count || web_file::all().size() != web_count || web_find(std::string_view("img")) != nullptr)
        return 1;
    return 0;
}
EOF
cat > plain.c <<'EOF'
#include "first.h"
#include <stdio.h>
#include <string.h>
int main(void)
{
    const struct web_file *index = web_find("index.html");
    const struct web_file *logo = web_find("img/logo.png");
    if (index == NULL || logo == NULL || index->encoding == NULL || strcmp(index->encoding, "gzip") != 0
        || logo->encoding != NULL || logo->size != logo->original_size)
        return 1;
    printf("%s %s\n", index->mime_type, logo->etag);
    return 0;
}
EOF

built=0
for compiler in g++ clang++; do
    command -v "$compiler" >/dev/null || continue
    for standard in 17 20; do
        name=$compiler-$standard
        if ! "$compiler" -std=c++$standard -Wall -Wextra -pedantic -Werror -I. -o "$name" dump.cpp first.cpp -lz \
            2>"$name.log"; then
            fail "$name does not compile the table: $(head -5 "$name.log")"
            continue
        fi
        built=$((built + 1))
        rm -rf "back-$name"
        (cd www && find . -type d -exec mkdir -p "../back-$name/{}" \;)
        "./$name" "back-$name" > "$name.table" || fail "$name: the program found the table wrong"
        for file in $(cd www && find . -type f ! -path './.*' ! -path './*/.*' | sed 's|^\./||'); do
            cmp -s "www/$file" "back-$name/$file" || fail "$name: $file does not come back byte for byte"
        done
        for member in $(cd "back-$name" && find . -name '*.gz'); do
            gzip -dc "back-$name/$member" | cmp -s - "www/${member%.gz}" \
                || fail "$name: gzip(1) does not inflate $member to the file"
        done
    done
done
[ "$built" -ge 2 ] || fail "fewer than two compilers built the table"

# What the table says, from the last program built.
table=$(cat "$(ls ./*-17.table | head -1)")
field() { awk -F'|' -v name="$1" -v n="$2" '$1 == name { print $n }' <<< "$table"; }
expect() {
    [ "$(field "$1" "$2")" = "$3" ] || fail "$1: field $2 is \"$(field "$1" "$2")\", not \"$3\""
}
for compressed in index.html css/site.css js/app.js data.json; do
    expect "$compressed" 4 gzip
    stored=$(field "$compressed" 2)
    original=$(field "$compressed" 3)
    [ "$stored" -le $((original - 256)) ] && [ $((stored * 10)) -le $((original * 9)) ] \
        || fail "$compressed: $stored of $original bytes kept compressed"
done
for plain in img/logo.png small.txt empty.txt; do
    expect "$plain" 4 -
    [ "$(field "$plain" 2)" = "$(field "$plain" 3)" ] || fail "$plain is not stored as it is"
done
expect empty.txt 2 0
expect index.html 5 "text/html; charset=utf-8"
expect css/site.css 5 "text/css; charset=utf-8"
expect js/app.js 5 "text/javascript; charset=utf-8"
expect js/app.js.map 5 "application/json"
expect img/logo.png 5 "image/png"
expect small.txt 5 "text/plain; charset=utf-8"
# XXH64 of no bytes, quoted; equal bytes give equal tags.
expect empty.txt 6 '"ef46db3751d8e999"'
[ "$(field index.html 6)" = "$(field copy.html 6)" ] || fail "equal files have different ETags"
[ "$(field index.html 6)" != "$(field small.txt 6)" ] || fail "different files have one ETag"
grep -q '|.well-known' <<< "$table" && fail "a dot file was embedded without --hidden"

if gcc -std=c99 -Wall -Wextra -pedantic -Werror -I. -c plain.c -o plain.o 2>plain.log && g++ -c first.cpp -o first.o \
    && g++ plain.o first.o -o plain; then
    [ "$(./plain)" = "text/html; charset=utf-8 $(field img/logo.png 6)" ] || fail "C reads the table wrong: $(./plain)"
else
    fail "C does not compile with the table's header: $(head -5 plain.log)"
fi

# A C source compiles as C; C++14 sees the plain struct.
mkdir c
"$marovexc" --table web --compress gzip -o c/web.c www || fail "marovexc failed for a C output"
gcc -std=c99 -Wall -Wextra -pedantic -Werror -c c/web.c -o /dev/null || fail "the C output does not compile as C99"
g++ -std=c++14 -Wall -Wextra -Werror -Ic -x c++ -c - -o /dev/null <<< '#include "web.h"
int main() { return web_count == 0; }' || fail "the header does not compile as C++14"

# Chosen files, and the dependency file follows them.
"$marovexc" --table web -o chosen.c --depfile chosen.d --hidden --exclude '*.map' --exclude 'node_modules/**' \
    --include '*.js' --include '*.txt' --include '*.map' www || fail "marovexc with globs failed"
names=$(sed -n 's|^// \(.*\) - Static cast.*|\1|p' chosen.h | tr '\n' ' ')
[ "$names" = ".well-known/security.txt empty.txt js/app.js small.txt " ] || fail "the globs took: $names"
grep -q 'node_modules' chosen.d && fail "the dependency file names a folder left out: $(cat chosen.d)"
grep -q 'www/js/app.js ' chosen.d && ! grep -q 'app.js.map' chosen.d && ! grep -q 'index.html' chosen.d \
    || fail "the dependency file does not follow the files taken: $(cat chosen.d)"

finish "web assets: gzip round trip, same bytes twice, media types, ETags, C++17/20 accessors, chosen files"
