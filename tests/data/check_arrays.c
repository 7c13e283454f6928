/* Checks the arrays generated into res.h / res.c(pp) against the files they
   came from: every byte, the _length macro and the trailing zero byte.
   Valid C and C++, so the same checker links against either output. */
#include <stdio.h>
#include <string.h>

#include "res.h"

static int check(const char *name, const char *path, const unsigned char *array,
                 unsigned long long length)
{
    FILE *file = fopen(path, "rb");
    unsigned long long size = 0;
    int failed = 0;
    int c;

    if (!file) {
        fprintf(stderr, "%s: cannot open %s\n", name, path);
        return 1;
    }
    while ((c = fgetc(file)) != EOF) {
        if (size >= length || array[size] != (unsigned char)c)
            failed = 1;
        ++size;
    }
    fclose(file);
    if (size != length || array[length] != 0)
        failed = 1;
    if (failed)
        fprintf(stderr, "%s: the array does not hold the file's bytes\n", name);
    return failed;
}

int main(int argc, char **argv)
{
    int failures = 0;

    if (argc != 5) {
        fprintf(stderr, "usage: %s BINARY TEXT EMPTY LARGE\n", argv[0]);
        return 2;
    }
    failures += check("binary", argv[1], _binary_bin, _binary_bin_length);
    failures += check("text", argv[2], _notes_txt, _notes_txt_length);
    failures += check("empty", argv[3], _empty_dat, _empty_dat_length);
    failures += check("large", argv[4], _large_raw, _large_raw_length);

    /* The trailing zero byte makes a text file usable as a C string. */
    if (strlen((const char *)_notes_txt) != _notes_txt_length) {
        fprintf(stderr, "text: not a C string of its length\n");
        ++failures;
    }
    return failures;
}
