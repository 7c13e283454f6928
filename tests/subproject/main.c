/* Prints the embedded greeting when its length matches. */
#include "assets.h"

#include <stdio.h>
#include <string.h>

int main(void)
{
    const char *greeting = (const char *)_greeting_txt;
    if (strlen(greeting) != _greeting_txt_length)
        return 1;
    printf("embedded: %s\n", greeting);
    return 0;
}
