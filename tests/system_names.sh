#!/usr/bin/env bash
# File names and reasons exactly as the system gives them, checked through
# marovexc with nothing but a shell and a C compiler, so that it runs in
# every build, with or without Qt:
#   - names that are not valid UTF-8, in a walked folder and as arguments,
#     are embedded and found in the table by their bytes;
#   - a current folder whose name is not UTF-8 is the one worked in, not
#     its sibling spelt with U+FFFD;
#   - a file whose path is longer than PATH_MAX is walked to and read;
#   - the system's reasons come in the caller's language.
#   tests/system_names.sh MAROVEXC
set -uo pipefail
marovexc=$1
source "$(dirname "$0")/checks.sh"

expect_equal() { # what, actual, expected
    [ "$2" = "$3" ] || fail "$1: got [$2], expected [$3]"
}

ff=$(printf '\377')
replacement=$(printf '\357\277\275') # U+FFFD, what a decoder would make of \377

# A folder with names that are not UTF-8: every file embedded, each found
# in the table by its bytes.
mkdir -p www "www/d$ff"
printf A > www/ok.txt
printf BB > "www/a$ff"
printf CCC > "www/d$ff/x.txt"
cat > table.c <<'C'
#include <stdio.h>
#include "t.h"
int main(void)
{
    const char *names[] = {"a\377", "d\377/x.txt", "ok.txt"};
    printf("%d", (int)web_count);
    for (int i = 0; i < 3; ++i) {
        const struct web_file *file = web_find(names[i]);
        if (!file)
            return 1;
        printf(" %.*s", (int)file->size, (const char *)file->data);
    }
    return 0;
}
C
if "$marovexc" --table web -o t.c www && cc -o table table.c t.c; then
    expect_equal "table of a folder with raw names" "$(./table)" "3 BB CCC A"
else
    fail "marovexc or cc failed on a folder with raw names"
fi
grep -q '^// d\\xFF/x.txt - Static cast' t.h || fail "the header's comment does not show d\\xFF/x.txt escaped"

# Arguments: the file of exactly those bytes is read and written, never the
# one spelt with U+FFFD.
printf 'unrelated input' > "in$replacement.bin"
printf 'unrelated source' > "keep$replacement.c"
printf 'raw input' > "in$ff.bin"
if "$marovexc" -o "keep$ff.c" "in$ff.bin"; then
    grep -q '^#define _in_xFF_bin_length 9$' "keep$ff.h" || fail "no _in_xFF_bin in the header: $(cat "keep$ff.h")"
else
    fail "marovexc failed on an argument that is not UTF-8"
fi
expect_equal "the input spelt with U+FFFD" "$(cat "in$replacement.bin")" "unrelated input"
expect_equal "the output spelt with U+FFFD" "$(cat "keep$replacement.c")" "unrelated source"

# A current folder whose name is not UTF-8, beside its U+FFFD twin: incbin
# names the right file, and nothing goes into the twin.
mkdir "bad$ff" "bad$replacement"
printf right > "bad$ff/a.bin"
printf 'the wrong file' > "bad$replacement/a.bin"
cat > "bad$ff/bytes.c" <<'C'
#include <stdio.h>
#include "o.h"
int main(void)
{
    printf("%.*s", (int)_a_bin_length, (const char *)_a_bin);
    return 0;
}
C
if (cd "bad$ff" && "$marovexc" --format incbin -o o.c a.bin && cc -o bytes bytes.c o.c); then
    expect_equal "incbin from a raw current folder" "$("./bad$ff/bytes")" "right"
else
    fail "marovexc or cc failed in a current folder that is not UTF-8"
fi
expect_equal "the U+FFFD twin of the current folder" "$(ls -A "bad$replacement")" "a.bin"

# Deeper than PATH_MAX: walked and read a stretch of folders at a time, as
# any other file.
level=$(printf 'd%.0s' $(seq 200))
(mkdir deep && cd deep && for _ in $(seq 21); do mkdir "$level" && cd "$level" || exit 1; done && printf f > f.txt) \
    || fail "could not build the deep tree"
errors=$("$marovexc" -o deep.c deep 2>&1)
status=$?
expect_equal "a walk beyond PATH_MAX" "$status $errors" "0 "
grep -q '_f_txt\[\] = $' deep.c && grep -q '0x66,0x00' deep.c \
    || fail "the file beyond PATH_MAX is not in deep.c"

# The reason in the caller's language: a zh_CN locale built for the test
# (the machine needs glibc's locale sources and translations, not the
# locale itself).
if command -v localedef >/dev/null && [ -e /usr/share/i18n/locales/zh_CN ] \
    && [ -e /usr/share/locale/zh_CN/LC_MESSAGES/libc.mo ] \
    && mkdir -p "$work/locales" && localedef -i zh_CN -f UTF-8 "$work/locales/zh_CN.UTF-8" 2>/dev/null; then
    errors=$(env -u LANGUAGE LOCPATH="$work/locales" LC_ALL=zh_CN.UTF-8 "$marovexc" -o gone.c gone.bin 2>&1)
    expect_equal "a reason under zh_CN.UTF-8" "$errors" 'marovexc: Cannot open "gone.bin": 没有那个文件或目录'
    # Under zh_CN.GB18030 the whole line is in GB18030: the name as typed
    # there, the reason as the C library gives it.
    if localedef -i zh_CN -f GB18030 "$work/locales/zh_CN.GB18030" 2>/dev/null; then
        name=$(printf '图标.bin' | iconv -f UTF-8 -t GB18030)
        errors=$(env -u LANGUAGE LOCPATH="$work/locales" LC_ALL=zh_CN.GB18030 "$marovexc" -o gone.c "$name" 2>&1 \
                     | iconv -f GB18030 -t UTF-8)
        expect_equal "a reason under zh_CN.GB18030" "$errors" 'marovexc: Cannot open "图标.bin": 没有那个文件或目录'
        # A character GB18030 has no room for does not exist; one that
        # ISO 8859-1 lacks is spelt out.
        if localedef -i de_DE -f ISO-8859-1 "$work/locales/de_DE.ISO-8859-1" 2>/dev/null; then
            latin1=(env -u LANGUAGE -u LC_ALL -u LANG -u LC_MESSAGES LOCPATH="$work/locales" LC_CTYPE=de_DE.ISO-8859-1)
            errors=$("${latin1[@]}" "$marovexc" -o gone.c "$(printf 'gr\374n.bin')" 2>&1 | iconv -f ISO-8859-1 -t UTF-8)
            expect_equal "a name under de_DE.ISO-8859-1" "$errors" \
                'marovexc: Cannot open "grün.bin": No such file or directory'
            errors=$("${latin1[@]}" "$marovexc" -o gone.c --table "图" x 2>&1 | head -n 1)
            expect_equal "a character ISO 8859-1 lacks" "$errors" \
                'marovexc: the table name "\u56FE" is not a C identifier, or is a keyword or a name that compilers or the C library reserve'
        fi
    else
        fail "localedef could not build zh_CN.GB18030"
    fi
else
    echo "SKIP: the reason in the caller's language needs localedef, locales and libc-l10n"
fi

# marovexc needs the C and C++ runtimes only.
if command -v ldd >/dev/null && ldd "$marovexc" | grep -qi 'libQt'; then
    fail "marovexc links Qt: $(ldd "$marovexc" | grep -i libQt)"
fi

finish "system names: all checks passed"
