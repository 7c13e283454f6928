/* Reads every byte of the embedded files through the AVR readers, on an
   ATmega2560 under simavr, and prints their sums over the UART. Built with
   -DNEAR, for an ATmega328P, whose 32 KiB of flash a 16-bit address
   reaches, it reads small.bin alone. */
#include "sums.h"

#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>

#include "assets.h"
#ifndef NEAR
#include "web.h"
#endif

static void put(char c)
{
    while (!(UCSR0A & (1 << UDRE0)))
        ;
    UDR0 = c;
}

static void text(const char *s)
{
    while (*s)
        put(*s++);
}

static void number(uint32_t n, int base, int digits)
{
    char out[12];
    int at = 0;
    do {
        out[at++] = "0123456789abcdef"[n % base];
        n /= base;
    } while (n != 0 || at < digits);
    while (at > 0)
        put(out[--at]);
}

static void line(const char *name, uint32_t size, uint32_t hash)
{
    text(name);
    put(' ');
    number(size, 10, 1);
    put(' ');
    number(hash, 16, 8);
    put('\n');
}

static int copyBad;

/* The hash through byte reads; copies of odd lengths, which cross pieces,
   must give the same bytes, and the zero byte must follow. */
static uint32_t sum(marovex_avr_file file, uint32_t size)
{
    uint32_t hash = SUMS_START;
    unsigned char block[97];
    uint32_t at;
    for (at = 0; at < size; ++at)
        hash = sums_add(hash, marovex_avr_byte(file, at));
    for (at = 0; at < size; at += sizeof block) {
        const size_t n = size - at < sizeof block ? (size_t)(size - at) : sizeof block;
        size_t i;
        marovex_avr_copy(block, file, at, n);
        for (i = 0; i < n; ++i)
            copyBad |= block[i] != marovex_avr_byte(file, at + i);
    }
    copyBad |= marovex_avr_byte(file, size) != 0;
    return hash;
}

int main(void)
{
    UCSR0B = 1 << TXEN0;
#ifdef NEAR
    line("small.bin", _small_bin_length, sum(_small_bin, _small_bin_length));
    text(copyBad ? "copy differs\n" : "copy ok\n");
#else
    struct web_file file;
    char name[32];
    size_t i;
    line("big.bin", _big_bin_length, sum(_big_bin, _big_bin_length));
    line("mid.bin", _mid_bin_length, sum(_mid_bin, _mid_bin_length));
    for (i = 0; i < web_count; ++i) {
        web_entry(i, &file);
        marovex_avr_text(name, sizeof name, file.name);
        line(name, file.size, sum(file.data, file.size));
    }
    text(copyBad ? "copy differs\n" : "copy ok\n");
    text(web_find("f7.txt", &file) && file.size == 7 * 37 && !web_find("f7.tx", &file) && !web_find("nothing", &file)
             ? "find ok\n"
             : "find wrong\n");
    /* The big file must lie on both sides of 64 KiB, or the test proves less. */
    {
        int below = 0, above = 0;
        uint32_t at;
        for (at = 0; at <= _big_bin_length; at += 4096) {
            below |= _big_bin(at) <= 0xFFFFUL;
            above |= _big_bin(at) > 0xFFFFUL;
        }
        text(below && above ? "across 64 KiB\n" : "one side of 64 KiB\n");
    }
#endif
    text("done\n");
    cli();
    sleep_mode();
    return 0;
}
