#!/usr/bin/env bash
# The map of a run (--map) checked against the object the compiler makes of
# its source: for every row, the array is a symbol in the section the map
# names (where it says "(default)", the compiler's read-only data: .rodata,
# or .rodata.<name> where the code asks for a section per array, as incbin
# does for --gc-sections), one zero byte longer than the bytes it says are
# stored, at a multiple of the alignment it names; each section is at least
# as large as the map's total for it. For the array and string formats,
# compressed and not, placed and not, and for incbin.
#   tests/map_objects.sh MAROVEXC SOURCE_DIR
set -uo pipefail
marovexc=$1
source_dir=$(cd "$2" && pwd)
source "$source_dir/tests/checks.sh"

cc=$(command -v cc || command -v gcc || true)
if [ -z "$cc" ] || ! command -v objdump > /dev/null; then
    echo "SKIP: needs a C compiler and objdump (binutils)"
    exit 77
fi

mkdir -p www/css
for i in $(seq 1 300); do echo "<p>line $i of a page that compresses</p>"; done > www/index.html
for i in $(seq 1 100); do echo ".c$i { margin: ${i}px; }"; done > www/css/site.css
head -c 3000 /dev/urandom > www/noise.bin
printf 'x' > www/one.txt
: > www/empty.txt

check() {
    local name=$1
    shift
    local map=$name.map
    if ! "$marovexc" --map "$map" -o "$name.c" "$@" > /dev/null; then
        fail "$name: marovexc $*"
        return
    fi
    if ! "$cc" -c "$name.c" -o "$name.o"; then
        fail "$name: the source does not compile"
        return
    fi
    objdump -t "$name.o" > "$name.symbols"
    objdump -h "$name.o" > "$name.sections"
    # The rows between the table's heading and the blank line after it.
    local rows
    rows=$(awk '/^file +array +stored/ { on = 1; next } on && NF == 0 { exit } on' "$map")
    [ -n "$rows" ] || fail "$name: the map lists no file"
    local array stored section align line address size symbol_section
    while read -r line; do
        # The name may hold spaces; the last six columns do not.
        array=$(echo "$line" | awk '{ print $(NF-5) }')
        stored=$(echo "$line" | awk '{ print $(NF-4) }')
        section=$(echo "$line" | awk '{ print $(NF-1) }')
        align=$(echo "$line" | awk '{ print $NF }')
        line=$(awk -v symbol="$array" '$NF == symbol' "$name.symbols")
        if [ -z "$line" ]; then
            fail "$name: no symbol $array in the object"
            continue
        fi
        address=$((16#$(echo "$line" | awk '{ print $1 }')))
        size=$((16#$(echo "$line" | awk '{ print $(NF-1) }')))
        symbol_section=$(echo "$line" | awk '{ print $(NF-2) }')
        if [ "$section" = "(default)" ]; then
            case $symbol_section in
            .rodata | .rodata.*) ;;
            *) fail "$name: $array is in $symbol_section, not in read-only data" ;;
            esac
        elif [ "$symbol_section" != "$section" ]; then
            fail "$name: $array is in $symbol_section, the map says $section"
        fi
        [ "$size" -eq $((stored + 1)) ] || fail "$name: $array is $size bytes, the map says $stored stored"
        if [ "$align" != "(default)" ] && [ $((address % align)) -ne 0 ]; then
            fail "$name: $array is at $address, not a multiple of $align"
        fi
    done <<< "$rows"
    # Every section at least as large as what the map puts in it.
    local total
    while read -r section total; do
        # The default: every read-only data section together.
        size=
        for hex in $(awk -v s="$section" '$2 == s || (s == "(default)" && ($2 == ".rodata" || $2 ~ /^\.rodata\./)) {
                                              print $3 }' "$name.sections"); do
            size=$((${size:-0} + 16#$hex))
        done
        if [ -z "$size" ] || [ "$size" -lt "$total" ]; then
            fail "$name: the section $section holds ${size:-nothing} bytes, the map says $total"
        fi
    done < <(awk '/^section +files +stored/ { on = 1; next } on && $1 != "all" { print $1, $3 }' "$map")
}

check array www/index.html www/noise.bin www/one.txt www/empty.txt
check array-placed --align 64 --section .flash_assets --table web www
check string-gzip --format string --table web --compress gzip --section .assets www
check array-gzip --table site --compress gzip --align 16 www
check incbin --format incbin --table web www
check incbin-placed --format incbin --align 32 --section .flash_assets www/index.html www/noise.bin

finish "the map agrees with the objects of 6 runs"
