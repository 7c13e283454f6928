#!/usr/bin/env bash
# The Windows build, checked here: marovexc.exe built with MinGW-w64 from
# the project's toolchain file and run under Wine, against the Linux
# marovexc on the same inputs.
#   - the engine's own tests (tests/engine), built for Windows, run under
#     Wine: the Windows files of every unit, not only through marovexc;
#   - every format byte for byte as on Linux (incbin, which names the inputs
#     by their Windows paths, by compiling it), with names in Unicode and a
#     path longer than MAX_PATH, and a folder with --table (also compressed,
#     with files chosen by glob);
#   - the generated code compiled with MinGW's GCC (the COFF object linked
#     by it), and the programs run under Wine print the embedded bytes;
#   - runs on one output at the same time leave a source and header of the
#     same run; a killed run leaves the previous files, and what it left is
#     removed by the next run; a failing run leaves the previous files;
#     the user's files that merely look like a run's are never removed;
#   - root-relative, drive-relative and "\\?\" paths, names Windows would
#     open as another file, outputs that are links or read-only.
#   tests/windows/run.sh SOURCE_DIR LINUX_MAROVEXC WORK_DIR
# Exits 77 (skipped) when MinGW-w64's g++ or Wine is missing.
set -uo pipefail
# Wine turns the names it passes to Linux into bytes in the locale's
# encoding: without a UTF-8 locale (no LANG, as in containers and minimal
# systems) the Unicode names below would come out garbled.
export LC_ALL=C.UTF-8
source_dir=$1
linux_marovexc=$2
work=$3

mingw_cxx=$(command -v x86_64-w64-mingw32-g++-posix || command -v x86_64-w64-mingw32-g++ || true)
mingw_cc=$(command -v x86_64-w64-mingw32-gcc-posix || command -v x86_64-w64-mingw32-gcc || true)
wine=$(command -v wine || true)
if [ -z "$mingw_cxx" ] || [ -z "$mingw_cc" ] || [ -z "$wine" ]; then
    echo "SKIP: needs MinGW-w64's g++ (g++-mingw-w64-x86-64-posix) and Wine"
    exit 77
fi

rm -rf "$work/run"
mkdir -p "$work/run"
cd "$work/run"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The Windows marovexc, built once per work folder (its engine changes
# rebuild it).
echo "=== building marovexc.exe and the engine's tests"
cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/toolchains/x86_64-w64-mingw32.cmake" \
    -DMAROVEX_GUI=OFF -DMAROVEX_TESTS=ON -DMAROVEX_INSTALL=OFF >/dev/null || exit 1
cmake --build "$work/build" --target marovexc marovex_engine_tests >/dev/null || exit 1
exe=$work/build/src/cli/marovexc.exe

# A Wine prefix of its own, made once.
export WINEPREFIX=$work/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -d "$WINEPREFIX" ] || timeout 300 "$wine" wineboot --init >/dev/null 2>&1
win() { timeout 300 "$wine" "$exe" "$@"; }

echo "=== the engine's tests under Wine"
for test_exe in "$work/build/tests/engine/"tst_*.exe; do
    if ! said=$(timeout 300 "$wine" "$test_exe" 2>&1); then
        printf '%s\n' "$said" >&2
        fail "$(basename "$test_exe") under Wine"
    else
        printf '%s: %s\n' "$(basename "$test_exe")" "$(printf '%s\n' "$said" | grep 'assertions:')"
    fi
done

# Inputs: Unicode names, a space, random bytes, an empty file, a folder, and
# a path longer than MAX_PATH (260).
mkdir -p in/www/css "in/www/图片"
head -c 70000 /dev/urandom > in/logo.png
printf 'hello' > "in/ä.bin"
printf '中文' > "in/中文.png"
printf 'notes\n' > "in/my notes.txt"
# Beyond the Basic Multilingual Plane (a surrogate pair in UTF-16), and
# punctuation that NTFS takes.
printf 'smile' > "in/😀 (1) & #'.bin"
: > in/empty.bin
printf 'body{}' > in/www/css/site.css
printf '<html>' > in/www/index.html
head -c 3000 /dev/urandom > "in/www/图片/猫.png"
# Text that gzip makes smaller, a dot file and a source map to choose from.
for i in $(seq 1 200); do echo "<p>line $i of a page that compresses well</p>"; done > in/www/page.html
printf 'hidden' > in/www/.env
printf '{}' > in/www/page.js.map
long=$(printf 'L%.0s' $(seq 100))
mkdir -p "in/$long/$long"
printf 'deep' > "in/$long/$long/$long.bin"
files=("in/logo.png" "in/ä.bin" "in/中文.png" "in/my notes.txt" "in/empty.bin" "in/$long/$long/$long.bin"
       "in/😀 (1) & #'.bin")

echo "=== every format as on Linux"
mkdir -p linux windows
for format in array string coff; do
    case $format in
        array) output=res.c ;;
        string) output=res.cpp ;;
        coff) output=res.obj ;;
    esac
    "$linux_marovexc" --format $format -o "linux/$output" "${files[@]}" || fail "Linux marovexc, $format"
    win --format $format -o "windows/$output" "${files[@]}" || fail "marovexc.exe, $format"
    cmp "linux/$output" "windows/$output" || fail "$format: the source differs from Linux's"
    cmp "linux/${output%.*}.h" "windows/${output%.*}.h" || fail "$format: the header differs from Linux's"
done
"$linux_marovexc" --table web --depfile linux/web.d -o linux/web.c in/www || fail "Linux marovexc, --table"
win --table web -o windows/web.c in/www || fail "marovexc.exe, --table"
cmp linux/web.c windows/web.c || fail "--table: the source differs from Linux's"
cmp linux/web.h windows/web.h || fail "--table: the header differs from Linux's"
# zlib built for Windows writes the same gzip members, and the globs choose
# the same files.
chosen=(--table web --compress gzip --hidden --exclude '*.map' --exclude '图片/**')
"$linux_marovexc" "${chosen[@]}" -o linux/gz.c in/www || fail "Linux marovexc, --compress gzip"
win "${chosen[@]}" -o windows/gz.c in/www || fail "marovexc.exe, --compress gzip"
cmp linux/gz.c windows/gz.c || fail "--compress gzip: the source differs from Linux's"
cmp linux/gz.h windows/gz.h || fail "--compress gzip: the header differs from Linux's"
grep -q '"page.html", web_file_page_html, [0-9]*, 9[0-9]*, "gzip"' windows/gz.c || fail "page.html is not stored compressed"
[ "$(grep -c '^// ' windows/gz.h)" = 4 ] || fail "--hidden and --exclude took $(grep '^// ' windows/gz.h)"
win --format incbin -o windows/inc.c "${files[@]}" || fail "marovexc.exe, incbin"
[ "$(grep -c '\.incbin \\"Z:/' windows/inc.c)" = 6 ] || fail "incbin does not name every input by its full Windows path"

echo "=== compiled with MinGW and run under Wine"
# Prints each array as its length and a checksum of its bytes.
cat > check.c <<'C'
#include <stdio.h>
#include "res.h"
static void show(const unsigned char *bytes, unsigned long long length)
{
    unsigned long long sum = 0;
    for (unsigned long long i = 0; i < length; ++i)
        sum = sum * 31 + bytes[i];
    printf("%llu %llu %d\n", length, sum, bytes[length]);
}
int main(void)
{
    show(_logo_png, _logo_png_length);
    show(_ä_bin, _ä_bin_length);
    show(_中文_png, _中文_png_length);
    show(_my_notes_txt, _my_notes_txt_length);
    show(_empty_bin, _empty_bin_length);
    return 0;
}
C
expected=$(for file in in/logo.png "in/ä.bin" "in/中文.png" "in/my notes.txt" in/empty.bin; do
    od -An -v -tu1 "$file" | tr -s ' ' '\n' | awk 'NF { sum = (sum * 31 + $1) % 18446744073709551616; n++ }
        END { printf "%d %.0f 0\n", n, sum }'
done)
for variant in array:res.c string:res.cpp incbin:inc.c coff:res.obj; do
    format=${variant%%:*}
    source=${variant#*:}
    dir=compile-$format
    mkdir -p "$dir"
    cp check.c "$dir/"
    # Wine shows the root of the file system as Z:; MinGW's GCC runs here.
    sed 's|\\"Z:/|\\"/|' "windows/$source" > "$dir/$source"
    cp "windows/${source%.*}.h" "$dir/res.h"
    case $format in
        string) "$mingw_cxx" -O2 -x c++ -c "$dir/$source" -o "$dir/res.o" && "$mingw_cc" -O2 -std=c11 -c "$dir/check.c" -o "$dir/check.o" \
                && "$mingw_cxx" "$dir/check.o" "$dir/res.o" -o "$dir/check.exe" ;;
        coff) "$mingw_cc" -O2 -std=c11 "$dir/check.c" "$dir/$source" -o "$dir/check.exe" ;;
        *) "$mingw_cc" -O2 -std=c11 "$dir/check.c" "$dir/$source" -o "$dir/check.exe" ;;
    esac || { fail "$format: MinGW could not build the program"; continue; }
    printed=$(timeout 300 "$wine" "$dir/check.exe" | tr -d '\r')
    # awk's sums lose precision beyond 2^53; the lengths and the zero bytes
    # are exact, and the sums agree between the formats.
    [ "$(cut -d' ' -f1,3 <<< "$printed")" = "$(cut -d' ' -f1,3 <<< "$expected")" ] \
        || fail "$format: the program printed [$printed], expected lengths [$expected]"
    [ -z "${first_sums:-}" ] && first_sums=$printed
    [ "$printed" = "$first_sums" ] || fail "$format: other bytes than the array format's: [$printed]"
done

echo "=== runs on one output at the same time"
mkdir -p one/a one/b pair
head -c 100000 /dev/zero | tr '\0' 'a' > one/a/data.bin
head -c 200000 /dev/zero | tr '\0' 'b' > one/b/data.bin
for round in 1 2 3; do
    win -o pair/res.c one/a/data.bin 2>a.err &
    first=$!
    win -o pair/res.c one/b/data.bin 2>b.err &
    second=$!
    wait $first || fail "concurrent run A, round $round: $(cat a.err)"
    wait $second || fail "concurrent run B, round $round: $(cat b.err)"
    length=$(sed -n 's/^#define _data_bin_length //p' pair/res.h)
    as=$(grep -o '0x61' pair/res.c | wc -l)
    bs=$(grep -o '0x62' pair/res.c | wc -l)
    if ! { [ "$length" = 100000 ] && [ "$as" = 100000 ] && [ "$bs" = 0 ]; } \
        && ! { [ "$length" = 200000 ] && [ "$bs" = 200000 ] && [ "$as" = 0 ]; }; then
        fail "round $round: the header says $length bytes, the source holds $as a and $bs b"
    fi
done

echo "=== a killed run and a failing run"
mkdir -p kill
head -c 300000000 /dev/urandom > big.bin
printf 'previous source' > kill/res.c
printf 'previous header' > kill/res.h
# Killed once it is writing: its staged file has grown.
"$wine" "$exe" -o kill/res.c big.bin &
victim=$!
for _ in $(seq 300); do
    staged=$(find kill -name '.marovex-*.tmp' -size +1M 2>/dev/null | head -n 1)
    [ -n "$staged" ] && break
    sleep 0.1
done
[ -n "$staged" ] || fail "the run to kill never began writing"
kill -KILL $victim
wait $victim 2>/dev/null
[ -e "$staged" ] || fail "the killed run left nothing to clean up, so the test proves nothing"
[ "$(cat kill/res.c)" = "previous source" ] || fail "a killed run changed the source: $(head -c 200 kill/res.c)"
[ "$(cat kill/res.h)" = "previous header" ] || fail "a killed run changed the header: $(head -c 200 kill/res.h)"
win -o kill/res.c "in/ä.bin" 2>err.txt || fail "the run after a killed one: $(cat err.txt)"
left=$(ls -A kill | tr '\n' ' ')
[ "$left" = "res.c res.h " ] || fail "after a killed run and the next one, the folder holds: $left"
cp kill/res.c kill/before.c
cp kill/res.h kill/before.h
if win -o kill/res.c "in/ä.bin" in/gone.bin 2>err.txt; then
    fail "a run with a missing input succeeded"
fi
grep -q 'Cannot open "in\\gone.bin\|Cannot open "in/gone.bin' err.txt || fail "the failing run said: $(cat err.txt)"
cmp kill/res.c kill/before.c && cmp kill/res.h kill/before.h || fail "a failing run changed the previous files"
left=$(ls -A kill | tr '\n' ' ')
[ "$left" = "before.c before.h res.c res.h " ] || fail "after a failing run, the folder holds: $left"
rm -f big.bin

echo "=== the user's files that look like a run's"
# The cleanup removes only names that a run makes: the system's own
# patterns ignore case and take any character for "?", and a backup's name
# carries a check of its digits. A run's own leftovers still go.
mkdir -p lookalike
users=(.marovex-backup01.bak .MAROVEX-12345678.TMP .marovex-abcdefgh.tmp .marovex-12345678.bak
       .marovex-1234ABCD.tmp .marovex-0badf00d.tmp.txt .marovex-0badf00d)
for name in "${users[@]}"; do printf 'mine' > "lookalike/$name"; done
printf 'left by a killed run' > lookalike/.marovex-0badf00d.tmp
printf 'previous' > lookalike/res.c
win -o lookalike/res.c "in/ä.bin" 2>err.txt || fail "the run beside look-alike files: $(cat err.txt)"
for name in "${users[@]}"; do
    [ "$(cat "lookalike/$name" 2>/dev/null)" = mine ] || fail "the run deleted the user's $name"
done
[ -e lookalike/.marovex-0badf00d.tmp ] && fail "a killed run's .marovex-0badf00d.tmp was not removed"

echo "=== paths as Windows resolves them"
# Root-relative ("\x"), drive-relative ("Z:x") and "\\?\" paths name the
# files every other program would; a name that Windows would open without
# its trailing dot or space is refused. Wine maps this folder to Z:.
mkdir -p paths/rooted
here=$(pwd)
rooted='\'$(printf '%s' "${here#/}/paths" | tr / '\\')
(cd paths && win -o "$rooted\\rooted\\rr.c" "$rooted\\..\\in\\logo.png" 2>../err.txt) \
    || fail "root-relative paths: $(cat err.txt)"
[ -e paths/rooted/rr.c ] && [ -e paths/rooted/rr.h ] || fail "a root-relative output went elsewhere: $(find paths | tr '\n' ' ')"
(cd paths && win -o 'Z:drive.c' "\\\\?\\Z:\\$(printf '%s' "${here#/}/in/logo.png" | tr / '\\')" 2>../err.txt) \
    || fail "drive-relative and \\?\ paths: $(cat err.txt)"
[ -e paths/drive.c ] && [ -e paths/drive.h ] && [ ! -e 'paths/Z:drive.c' ] \
    || fail "a drive-relative output went elsewhere: $(ls -A paths | tr '\n' ' ')"
for name in 'tr.c.' 'tr.c ' 'tr.c. .'; do
    if win -o "paths\\$name" in/logo.png 2>err.txt; then
        fail "\"$name\" was written"
    fi
    grep -q 'Windows drops the dots and spaces at the end of a name' err.txt || fail "\"$name\": $(cat err.txt)"
done
[ "$(ls -A paths | tr '\n' ' ')" = "drive.c drive.h rooted " ] || fail "the refused names left: $(ls -A paths)"

echo "=== an output that is a link, and one that is read-only"
# Written through the link, which stays, as on Linux.
mkdir -p linked/real
printf 'old' > linked/real/res.c
ln -s real/res.c linked/res.c
win -o linked/res.c in/logo.png 2>err.txt || fail "the output through a link: $(cat err.txt)"
[ -L linked/res.c ] || fail "the link was replaced by a file"
grep -q '_logo_png' linked/real/res.c || fail "the file the link points at kept its old content"
# A read-only source and header stay read-only, hold the new content, and
# no backup is left that no run could delete.
mkdir -p readonly
printf 'old source' > readonly/res.c
printf 'old header' > readonly/res.h
chmod a-w readonly/res.c readonly/res.h
win -o readonly/res.c in/logo.png 2>err.txt || fail "read-only outputs: $(cat err.txt)"
grep -q '_logo_png' readonly/res.c && grep -q '_logo_png' readonly/res.h || fail "read-only outputs kept their content"
# (Wine keeps the flag as the file's write permissions.)
[ -z "$(find readonly -type f -perm /222)" ] || fail "the outputs lost their read-only flag: $(ls -l readonly)"
[ "$(ls -A readonly | tr '\n' ' ')" = "res.c res.h " ] || fail "read-only outputs left: $(ls -A readonly)"

[ "$failures" -eq 0 ] || exit 1
echo "windows: marovexc.exe under Wine agrees with Linux and keeps its promises"
