/* What every firmware check prints, one line per file, the same as the
   host's sums of the files on disk: its name, size and FNV-1a hash. */
#ifndef SUMS_H
#define SUMS_H

#include <stdint.h>

#define SUMS_START 2166136261UL

static inline uint32_t sums_add(uint32_t hash, uint8_t byte)
{
    return (hash ^ byte) * 16777619UL;
}

#endif
