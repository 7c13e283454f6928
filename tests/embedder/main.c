/* Prints the greeting from its own array, then every file of the table as
   "name=content", in the table's order, checking that each is found by its
   name and ends in the zero byte. */
#include "embedded.h"

#include <stdio.h>

int main(void)
{
    size_t i;
    printf("%.*s", (int)_greeting_txt_length, (const char *)_greeting_txt);
    for (i = 0; i < site_count; ++i) {
        if (site_find(site[i].name) != &site[i] || site[i].data[site[i].size] != 0)
            return 1;
        printf("%s=%s\n", site[i].name, (const char *)site[i].data);
    }
    return site_find("missing") == NULL ? 0 : 1;
}
