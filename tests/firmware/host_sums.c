/* The lines a firmware check must print, from the files themselves:
   host_sums NAME=PATH... */
#include "sums.h"

#include <stdio.h>
#include <string.h>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        char *path = strchr(argv[i], '=');
        if (!path)
            return 2;
        *path++ = 0;
        FILE *file = fopen(path, "rb");
        if (!file)
            return 1;
        uint32_t hash = SUMS_START;
        unsigned long size = 0;
        int c;
        while ((c = getc(file)) != EOF) {
            hash = sums_add(hash, (uint8_t)c);
            ++size;
        }
        fclose(file);
        printf("%s %lu %08lx\n", argv[i], size, (unsigned long)hash);
    }
    return 0;
}
