/* Reads every byte of the embedded files on a Cortex-M3 (qemu-system-arm's
   lm3s6965evb) and prints their sums through semihosting. Bare metal: its
   own vectors, start-up and output, no C library. */
#include "sums.h"

#include "assets.h"
#include "web.h"

/* Puts the call number in r0 and the argument in r1, where the debugger reads them at bkpt 0xab;
   its answer comes back in r0, hence "+r". The memory clobber keeps stores to the argument's
   buffer ahead of the trap. */
static int semihost(int call, const void *argument)
{
    register int r0 __asm__("r0") = call;
    register const void *r1 __asm__("r1") = argument;
    __asm__ volatile("bkpt 0xab" : "+r"(r0) : "r"(r1) : "memory");
    return r0;
}

static void text(const char *s)
{
    semihost(0x04, s); /* SYS_WRITE0 */
}

static void number(uint32_t n, unsigned base, int digits)
{
    char out[12];
    char shown[13];
    int at = 0, i = 0;
    /* Digits come lowest first and are turned round below, with zeros up to the given count:
       number(0x1f, 16, 8) prints 0000001f. */
    do {
        out[at++] = "0123456789abcdef"[n % base];
        n /= base;
    } while (n != 0 || at < digits);
    while (at > 0)
        shown[i++] = out[--at];
    shown[i] = 0;
    text(shown);
}

static void line(const char *name, uint32_t size, const unsigned char *data)
{
    uint32_t hash = SUMS_START;
    for (uint32_t at = 0; at < size; ++at)
        hash = sums_add(hash, data[at]);
    text(name);
    /* data[size] is the byte after the file's own, which the embedded array must hold as a zero. */
    text(data[size] == 0 ? " " : " (no zero byte) ");
    number(size, 10, 1);
    text(" ");
    number(hash, 16, 8);
    text("\n");
}

int main(void)
{
    line("big.bin", _big_bin_length, _big_bin);
    line("mid.bin", _mid_bin_length, _mid_bin);
    for (size_t i = 0; i < web_count; ++i)
        line(web[i].name, web[i].size, web[i].data);
    const struct web_file *found = web_find("f7.txt");
    text(found && found->size == 7 * 37 && !web_find("f7.tx") ? "find ok\n" : "find wrong\n");
    text("done\n");
    return 0;
}

extern uint32_t _sidata[], _sdata[], _edata[], _sbss[], _ebss[], _estack[];

void reset(void)
{
    /* C code may count on its statics only once .data is copied and .bss cleared, so both loops
       stay ahead of main(). */
    for (uint32_t *from = _sidata, *to = _sdata; to < _edata;)
        *to++ = *from++;
    for (uint32_t *to = _sbss; to < _ebss;)
        *to++ = 0;
    static const uint32_t exited[2] = {0x20026, 0}; /* ADP_Stopped_ApplicationExit */
    main();
    semihost(0x18, exited); /* SYS_EXIT */
    for (;;)
        ;
}

/* At reset the core loads its stack pointer from the first word and jumps to the second; "used"
   keeps an array that no code names. */
__attribute__((section(".vectors"), used)) static void *const vectors[2] = {_estack, (void *)reset};
