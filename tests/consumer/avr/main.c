/*
 * Sends a label, the embedded greeting and a newline over the serial port by polling, then goes to
 * sleep.
 */
#include "assets.h"

#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>

static void put(char c)
{
    while (!(UCSR0A & (1 << UDRE0)))
        ;
    UDR0 = c;
}

int main(void)
{
    const char *said = "embedded: ";
    char greeting[64];
    size_t i;
    UCSR0B = 1 << TXEN0;
    while (*said)
        put(*said++);
    /* Copies at most 64 bytes; the loop below stops at the same limit. */
    marovex_avr_copy(greeting, _greeting_txt, 0, _greeting_txt_length < sizeof greeting ? _greeting_txt_length : sizeof greeting);
    for (i = 0; i < _greeting_txt_length && i < sizeof greeting; ++i)
        put(greeting[i]);
    put('\n');
    /* With interrupts off, none can end the sleep. */
    cli();
    sleep_mode();
    return 0;
}
