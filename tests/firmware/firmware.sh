#!/usr/bin/env bash
# The generated code on microcontrollers: a 100 KB and a 40 KB file and a
# table of 20 small files and three at the AVR's piece boundaries, built for one target and checked there.
#   avr       ATmega2560 under simavr: every byte read through the readers
#             (the 100 KB file lies on both sides of 64 KiB), as C and as
#             C++ with LTO; the sums printed over the UART must be those of
#             the files; the generated objects use no RAM. On an ATmega328P,
#             whose flash 16-bit addresses reach, a 20 KB file likewise.
#   cortex-m  Cortex-M3 under qemu-system-arm (lm3s6965evb, semihosting):
#             the same sums; the linker map puts no byte of them in .data
#             or .bss.
#   esp8266   xtensa-lx106-elf compiles and links them: every array in
#             .irom.text, 4-byte aligned, as the map says; the readers
#             compile to word loads. The ESP32's output likewise, in
#             flash-mapped .rodata.
#   tests/firmware/firmware.sh TARGET MAROVEXC SOURCE_DIR
set -uo pipefail
target=$1
marovexc=$2
source_dir=$(cd "$3" && pwd)
here=$source_dir/tests/firmware
source "$source_dir/tests/checks.sh"

needs() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" > /dev/null; then
            echo "SKIP: needs $tool (tools/dev.sh test installs it)"
            exit 77
        fi
    done
}

case $target in
avr) needs avr-gcc avr-g++ avr-size simavr cc ;;
cortex-m) needs arm-none-eabi-gcc qemu-system-arm cc ;;
esp8266) needs xtensa-lx106-elf-gcc xtensa-lx106-elf-objdump ;;
*) echo "unknown target $target" >&2; exit 2 ;;
esac

head -c 100000 /dev/urandom > big.bin
head -c 40000 /dev/urandom > mid.bin
mkdir web
for i in $(seq 1 20); do head -c $((i * 37)) /dev/urandom > "web/f$i.txt"; done
# Sizes at the AVR's piece boundaries, where the zero byte starts no piece.
: > web/edge0.bin
head -c 16384 /dev/urandom > web/edge16k.bin
head -c 32768 /dev/urandom > web/edge32k.bin

# What a check must print: the files' sums, the table's in its order
# (byte-wise by name), then its own verdicts.
expected() {
    cc -O2 -o host_sums "$here/host_sums.c" || return 1
    local list=(big.bin=big.bin mid.bin=mid.bin)
    local name
    for name in $(cd web && ls | LC_ALL=C sort); do list+=("$name=web/$name"); done
    ./host_sums "${list[@]}"
    printf '%s\n' "$@"
}

# Writes assets.EXT and web.EXT with their headers into folder DIR.
generate() {
    local dir=$1 extension=$2
    shift 2
    mkdir -p "$dir"
    "$marovexc" "$@" -o "$dir/assets.$extension" big.bin mid.bin > /dev/null \
        && "$marovexc" "$@" --table web --map "$dir/web.map" -o "$dir/web.$extension" web > /dev/null \
        || fail "marovexc $* did not generate"
}

# On the ATmega2560 (far reads), the files and the table; on the ATmega328P
# (near reads), small.bin alone.
check_avr() {
    local name=$1 mcu=$2 extension=$3 compiler=$4 flags=$5
    shift 5
    local objects=(assets) expected=expected.avr
    if [ "$mcu" = atmega328p ]; then
        flags="$flags -DNEAR"
        expected=expected.avr-near
        mkdir -p "$name"
        "$marovexc" --target avr "$@" -o "$name/assets.$extension" small.bin > /dev/null || fail "$name: marovexc"
    else
        objects+=(web)
        generate "$name" "$extension" --target avr "$@"
    fi
    local object linked=()
    for object in "${objects[@]}"; do
        # shellcheck disable=SC2086
        "$compiler" -mmcu=$mcu -Os -Wall -Wextra -Werror $flags -c "$name/$object.$extension" \
            -o "$name/$object.o" || fail "$name: $object.$extension does not compile"
        linked+=("$name/$object.o")
    done
    # shellcheck disable=SC2086
    "$compiler" -mmcu=$mcu -Os -Wall -Wextra $flags -I"$name" -I"$here" -x c "$here/avr_check.c" -x none \
        "${linked[@]}" -o "$name/check.elf" || { fail "$name: the check does not link"; return; }
    # simavr shows each line of the UART in colour, its line feed as ".".
    timeout 120 simavr -m $mcu -f 16000000 "$name/check.elf" 2>&1 \
        | sed -e 's/\x1b\[[0-9;]*m//g' -e 's/\.$//' | grep -v '^Loaded ' > "$name/printed"
    diff -u "$expected" "$name/printed" || fail "$name: the $mcu read other bytes"
    # Program memory only: the objects' sections that take RAM are empty.
    avr-size -A "${linked[@]}" | awk '$1 ~ /^\.(data|bss)/ && $2 != 0 { bad = 1; print } END { exit bad }' \
        || fail "$name: the generated objects take RAM"
    avr-size "$name/check.elf"
}

check_cortex_m() {
    local name=$1 flags=$2
    generate "$name" c --target cortex-m
    local arm=(arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -Os -ffreestanding -Wall -Wextra -Werror)
    # shellcheck disable=SC2086
    "${arm[@]}" $flags -c "$name/assets.c" -o "$name/assets.o" \
        && "${arm[@]}" $flags -c "$name/web.c" -o "$name/web.o" \
        && "${arm[@]}" -I"$name" -I"$here" -c "$here/cortexm_check.c" -o "$name/check.o" \
        && "${arm[@]}" -nostdlib -T "$here/cortexm.ld" -Wl,-Map="$name/check.map" -o "$name/check.elf" \
            "$name/check.o" "$name/assets.o" "$name/web.o" -lgcc \
        || { fail "$name: does not build"; return; }
    # Semihosting writes to qemu's standard error, beside its own notes.
    timeout 120 qemu-system-arm -M lm3s6965evb -nographic -semihosting -kernel "$name/check.elf" 2>&1 \
        | grep -v '^Timer with period zero' > "$name/printed"
    diff -u expected.cortex-m "$name/printed" || fail "$name: the Cortex-M3 read other bytes"
    # The input sections of the generated objects under .data and .bss.
    awk '/^\.[a-z]/ { out = $1 } out ~ /^\.(data|bss)$/ && /(assets|web)\.o/ && $(NF-1) !~ /^0x0+$/ { bad = 1; print } END { exit bad }' \
        "$name/check.map" || fail "$name: the linker map puts generated bytes in RAM"
    arm-none-eabi-size "$name/check.elf"
}

# Every object symbol of the generated objects, in the linked program: in
# SECTION, at a multiple of 4, as large as the map says plus the zero byte.
check_esp() {
    local name=$1 section=$2 output_section=$3 script=$4
    local xtensa=(xtensa-lx106-elf-gcc -Os -ffreestanding -mlongcalls -Wall -Wextra -Werror)
    "${xtensa[@]}" -c "$name/assets.c" -o "$name/assets.o" \
        && "${xtensa[@]}" -c "$name/web.c" -o "$name/web.o" \
        && "${xtensa[@]}" -I"$name" -c "$here/esp_check.c" -o "$name/check.o" \
        && xtensa-lx106-elf-gcc -nostdlib -T "$here/$script" -o "$name/check.elf" "$name/check.o" \
            "$name/assets.o" "$name/web.o" -lgcc \
        || { fail "$name: does not build"; return; }
    local symbols
    symbols=$(xtensa-lx106-elf-objdump -t "$name/check.elf")
    local row array stored map_section align line address size
    while read -r row; do
        array=$(echo "$row" | awk '{ print $(NF-5) }')
        stored=$(echo "$row" | awk '{ print $(NF-4) }')
        map_section=$(echo "$row" | awk '{ print $(NF-1) }')
        align=$(echo "$row" | awk '{ print $NF }')
        [ "$map_section" = "$section" ] && [ "$align" = 4 ] \
            || fail "$name: the map places $array in $map_section, aligned $align"
        line=$(echo "$symbols" | awk -v symbol="$array" '$NF == symbol')
        [ "$(echo "$line" | awk '{ print $(NF-2) }')" = "$output_section" ] \
            || fail "$name: $array is not in $output_section: $line"
        address=$((16#$(echo "$line" | awk '{ print $1 }')))
        size=$((16#$(echo "$line" | awk '{ print $(NF-1) }')))
        [ $((address % 4)) = 0 ] || fail "$name: $array is not 4-byte aligned: $line"
        [ "$size" = $((stored + 1)) ] || fail "$name: $array holds $size bytes, the map says $stored and a zero"
    done < <(awk '/^file +array +stored/ { on = 1; next } on && NF == 0 { exit } on' "$name/web.map")
    for array in _big_bin _mid_bin; do
        echo "$symbols" | awk -v symbol="$array" -v section="$output_section" '$NF == symbol && $(NF-2) == section { found = 1 } END { exit !found }' \
            || fail "$name: $array is not in $output_section"
    done
    # A byte of flash is read as the word around it, never loaded alone.
    local reader
    reader=$(xtensa-lx106-elf-objdump -d "$name/check.elf" | awk '/<read_byte>:/, /^$/')
    echo "$reader" | grep -q 'l32i' || fail "$name: the reader loads no word: $reader"
    if echo "$reader" | grep -qE 'l8ui|l16ui|l16si'; then fail "$name: the reader loads a byte: $reader"; fi
}

case $target in
avr)
    expected "copy ok" "find ok" "across 64 KiB" "done" > expected.avr || exit 1
    head -c 20000 /dev/urandom > small.bin
    ./host_sums small.bin=small.bin > expected.avr-near
    printf '%s\n' "copy ok" "done" >> expected.avr-near
    check_avr avr-array-c atmega2560 c avr-gcc "-std=c99"
    check_avr avr-string-cpp atmega2560 cpp avr-g++ "-flto" --format string
    check_avr avr-near atmega328p c avr-gcc "-std=c99"
    ;;
cortex-m)
    expected "find ok" "done" > expected.cortex-m || exit 1
    check_cortex_m cortex-m-c99 "-std=c99"
    ;;
esp8266)
    generate esp8266 c --target esp8266
    check_esp esp8266 .irom.text .irom0.text esp8266.ld
    generate esp32 c --target esp32
    check_esp esp32 "(default)" .flash.rodata esp32.ld
    ;;
esac
finish "firmware $target: ok"
