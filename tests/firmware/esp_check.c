/* Reads the embedded files through the word readers, for xtensa-lx106-elf
   to compile and link; nothing here runs. */
#include "assets.h"
#include "web.h"

uint8_t read_byte(const unsigned char *data, size_t offset)
{
    return marovex_word_byte(data, offset);
}

void read_range(void *to, const unsigned char *data, size_t offset, size_t count)
{
    marovex_word_copy(to, data, offset, count);
}

volatile uint32_t sink;

int main(void)
{
    unsigned char block[13];
    uint32_t sum = read_byte(_big_bin, _big_bin_length - 1) + read_byte(_mid_bin, 3);
    for (size_t i = 0; i < web_count; ++i) {
        read_range(block, web[i].data, 1, sizeof block);
        sum += block[0];
    }
    sink = sum;
    return 0;
}
