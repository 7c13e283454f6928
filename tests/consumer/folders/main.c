/* Prints every embedded file as "name=content", in the table's order, and
   checks that each one is found by its name. */
#include "web.h"

#include <stdio.h>

int main(void)
{
    size_t i;
    for (i = 0; i < web_count; ++i) {
        if (web_find(web[i].name) != &web[i] || web[i].data[web[i].size] != 0)
            return 1;
        printf("%s=%s\n", web[i].name, (const char *)web[i].data);
    }
    return web_find("missing") == NULL ? 0 : 1;
}
