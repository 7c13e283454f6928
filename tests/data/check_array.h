/* Checks one generated array against the file it came from: every byte, the
   length and the trailing zero byte. Valid C and C++, so the same checker
   links against either kind of output. */
#include <stdio.h>
#include <string.h>

static int check(const char *path, const unsigned char *array, unsigned long long length)
{
    FILE *file = fopen(path, "rb");
    unsigned long long size = 0;
    int failed = 0;
    int c;

    if (!file) {
        fprintf(stderr, "cannot open %s\n", path);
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
        fprintf(stderr, "%s: the array does not hold the file's bytes\n", path);
    return failed;
}

/* The trailing zero byte makes a text file usable as a C string. */
static int checkString(const char *path, const unsigned char *array, unsigned long long length)
{
    if (strlen((const char *)array) == length)
        return 0;
    fprintf(stderr, "%s: not a C string of its length\n", path);
    return 1;
}
