/* Every rule of the HTTP responder, asked of the table "site" that
   http_responder.sh generates: prints each request that is answered
   otherwise than expected, and exits 1 if any is. Built as C and as C++. */
#include "site.h"

#include <stdio.h>
#include <string.h>

/* A request and what it must get. */
struct rule {
    const char *what;
    const char *method;
    const char *path; /* with "\0" where "%00" was: the length counts it */
    size_t path_length;
    const char *accept_encoding;
    const char *if_none_match;
    int single_page_app;
    /* NULL leaves the choice to the responder, which for "/" and "/sub/" is index.html in that
       folder. */
    const char *index;
    int status;
    const char *file;     /* the file answered, or NULL */
    const char *encoding; /* Content-Encoding, or NULL for none */
    /* 1 where the file is stored compressed but the client must get the plain bytes: the response
       then has no body, and its length is that of the original file. */
    int inflate;
    const char *etag;    /* "plain", "gzip" or NULL for none */
    const char *cache;   /* Cache-Control, or NULL for none */
    const char *allow;   /* Allow, or NULL for none */
};

/* Gives the value of the first header of exactly that name, or NULL when the response has none, so
   that same() can also test that a header is absent. */
static const char *header(const struct site_response *response, const char *name)
{
    size_t i;
    for (i = 0; i < response->header_count; ++i) {
        if (strcmp(response->headers[i].name, name) == 0)
            return response->headers[i].value;
    }
    return NULL;
}

/* The gzip representation's tag: the file's with "-gzip" inside its quotes. */
static const char *gzipTag(const struct site_file *file, char *tag)
{
    strcpy(tag, file->etag);
    /* Writes over the closing quote: "abc" with its quotes becomes "abc-gzip" with them, five
       characters longer. The caller's buffer must hold that and the ending zero; with 64 bytes the
       file's tag may have up to 58 characters. */
    strcpy(tag + strlen(tag) - 1, "-gzip\"");
    return tag;
}

/* Two missing values are equal and a missing one differs from any string, even an empty one;
   strcmp() is reached only with both present. */
static int same(const char *a, const char *b)
{
    return (a == NULL && b == NULL) || (a != NULL && b != NULL && strcmp(a, b) == 0);
}

/* Fills two members of a rule, path and path_length. sizeof counts a zero byte inside the literal:
   "/index.html\0.png" gives 16, where strlen() would stop at 11. The argument must be a literal,
   since sizeof of a pointer gives the pointer's size. */
#define P(text) text, sizeof text - 1

int main(void)
{
    char plain[64];
    char gzip[64];
    const struct site_file *index = site_find("index.html");
    const struct site_file *app = site_find("app.3f2a9c1b.js");
    size_t i;
    int failures = 0;
    /* The gzip rules below mean something only if index.html is stored compressed, so a site
       generated otherwise ends the run here and counts as a failure. */
    if (index == NULL || index->encoding == NULL || app == NULL) {
        printf("the site is not as generated: index.html must be compressed\n");
        return 1;
    }
    strcpy(plain, index->etag);
    gzipTag(index, gzip);
    {
        char weak[80], list[160];
        /* A row gives the request first, from the method to the index, then what must come back.
           "/" answers with index.html, stored as gzip: a client that takes gzip gets the stored
           bytes and the "-gzip" tag, one that does not gets inflate 1 and the plain tag. With
           "identity;q=1, gzip;q=0.5" the plain bytes win; at equal weights gzip does. */
        const struct rule rules[] = {
            {"gzip taken", "GET", P("/"), "gzip", NULL, 0, NULL, 200, "index.html", "gzip", 0, "gzip", "no-cache", NULL},
            {"q=0 with a capital Q", "GET", P("/"), "gzip;Q=0", NULL, 0, NULL, 200, "index.html", NULL, 1, "plain", "no-cache", NULL},
            {"coding in capitals", "GET", P("/"), "GZIP", NULL, 0, NULL, 200, "index.html", "gzip", 0, "gzip", "no-cache", NULL},
            {"gzip named beats * at 0", "GET", P("/"), "*;q=0, gzip", NULL, 0, NULL, 200, "index.html", "gzip", 0, "gzip", "no-cache", NULL},
            {"* at 0 alone", "GET", P("/"), "*;q=0", NULL, 0, NULL, 200, "index.html", NULL, 1, "plain", "no-cache", NULL},
            {"*", "GET", P("/"), "*", NULL, 0, NULL, 200, "index.html", "gzip", 0, "gzip", "no-cache", NULL},
            {"identity weighs more", "GET", P("/"), "identity;q=1, gzip;q=0.5", NULL, 0, NULL, 200, "index.html", NULL, 1, "plain", "no-cache", NULL},
            {"equal weights", "GET", P("/"), "gzip; q=0.5 , identity;q=0.500", NULL, 0, NULL, 200, "index.html", "gzip", 0, "gzip", "no-cache", NULL},
            {"no Accept-Encoding", "GET", P("/"), NULL, NULL, 0, NULL, 200, "index.html", NULL, 1, "plain", "no-cache", NULL},
            {"empty Accept-Encoding", "GET", P("/"), "", NULL, 0, NULL, 200, "index.html", NULL, 1, "plain", "no-cache", NULL},
            {"other codings", "GET", P("/"), "deflate, br", NULL, 0, NULL, 200, "index.html", NULL, 1, "plain", "no-cache", NULL},
            {"q above 1 means nothing", "GET", P("/"), "gzip;q=1.5", NULL, 0, NULL, 200, "index.html", NULL, 1, "plain", "no-cache", NULL},
            {"x-gzip", "GET", P("/"), "x-gzip", NULL, 0, NULL, 200, "index.html", "gzip", 0, "gzip", "no-cache", NULL},
            {"not modified", "GET", P("/"), NULL, plain, 0, NULL, 304, "index.html", NULL, 0, "plain", "no-cache", NULL},
            {"the other representation's tag", "GET", P("/"), NULL, gzip, 0, NULL, 200, "index.html", NULL, 1, "plain", "no-cache", NULL},
            {"gzip's own tag", "GET", P("/"), "gzip", gzip, 0, NULL, 304, "index.html", NULL, 0, "gzip", "no-cache", NULL},
            {"plain tag to a gzip client", "GET", P("/"), "gzip", plain, 0, NULL, 200, "index.html", "gzip", 0, "gzip", "no-cache", NULL},
            {"weak comparison", "GET", P("/"), NULL, weak, 0, NULL, 304, "index.html", NULL, 0, "plain", "no-cache", NULL},
            {"a list", "GET", P("/"), NULL, list, 0, NULL, 304, "index.html", NULL, 0, "plain", "no-cache", NULL},
            {"*", "GET", P("/"), NULL, "*", 0, NULL, 304, "index.html", NULL, 0, "plain", "no-cache", NULL},
            {"HEAD", "HEAD", P("/index.html"), "gzip", NULL, 0, NULL, 200, "index.html", "gzip", 0, "gzip", "no-cache", NULL},
            {"POST", "POST", P("/"), NULL, NULL, 0, NULL, 405, NULL, NULL, 0, NULL, NULL, "GET, HEAD"},
            {"methods are case-sensitive", "get", P("/"), NULL, NULL, 0, NULL, 405, NULL, NULL, 0, NULL, NULL, "GET, HEAD"},
            {"missing", "GET", P("/missing.html"), NULL, NULL, 0, NULL, 404, NULL, NULL, 0, NULL, NULL, NULL},
            {"%00", "GET", P("/index.html\0.png"), NULL, NULL, 0, NULL, 404, NULL, NULL, 0, NULL, NULL, NULL},
            {"..", "GET", P("/css/../index.html"), NULL, NULL, 0, NULL, 404, NULL, NULL, 0, NULL, NULL, NULL},
            {".. first", "GET", P("/../index.html"), NULL, NULL, 0, NULL, 404, NULL, NULL, 0, NULL, NULL, NULL},
            {".", "GET", P("/./index.html"), NULL, NULL, 0, NULL, 404, NULL, NULL, 0, NULL, NULL, NULL},
            {"//", "GET", P("//index.html"), NULL, NULL, 0, NULL, 404, NULL, NULL, 0, NULL, NULL, NULL},
            {"no leading /", "GET", P("index.html"), NULL, NULL, 0, NULL, 404, NULL, NULL, 0, NULL, NULL, NULL},
            {"a folder's index", "GET", P("/sub/"), NULL, NULL, 0, NULL, 200, "sub/index.html", NULL, 0, "plain", "no-cache", NULL},
            {"another index", "GET", P("/"), NULL, NULL, 0, "home.txt", 200, "home.txt", NULL, 0, "plain", "no-cache", NULL},
            {"an app's route", "GET", P("/settings/user"), NULL, NULL, 1, NULL, 200, "index.html", NULL, 1, "plain", "no-cache", NULL},
            {"an index longer than any name", "GET", P("/settings"), NULL, NULL, 1, "app.3f2a9c1b.jsx", 404, NULL, NULL, 0, NULL, NULL, NULL},
            {"a folder's index longer than any name", "GET", P("/"), NULL, NULL, 0, "app.3f2a9c1b.jsx", 404, NULL, NULL, 0, NULL, NULL, NULL},
            {"a missing file in an app", "GET", P("/missing.js"), NULL, NULL, 1, NULL, 404, NULL, NULL, 0, NULL, NULL, NULL},
            {"a route without the app", "GET", P("/settings"), NULL, NULL, 0, NULL, 404, NULL, NULL, 0, NULL, NULL, NULL},
            {"hashed names are immutable", "GET", P("/app.3f2a9c1b.js"), "gzip", NULL, 0, NULL, 200, "app.3f2a9c1b.js", "gzip", 0, "gzip", "public, max-age=31536000, immutable", NULL},
            {"stored as it is", "GET", P("/logo.png"), "gzip", NULL, 0, NULL, 200, "logo.png", NULL, 0, "plain", "no-cache", NULL},
        };
        /* The rules hold pointers to weak and list, so these may be filled after the table, but
           must be before the loop reads them. In the list the matching tag stands last, behind
           uneven spaces, so the responder has to parse past two others to find it. */
        sprintf(weak, "W/%s", plain);
        sprintf(list, "\"other\", W/\"more\" ,%s", plain);
        for (i = 0; i < sizeof rules / sizeof rules[0]; ++i) {
            const struct rule *r = &rules[i];
            struct site_request request;
            struct site_response response;
            /* The response must point to the very entry that site_find() gives; a rule without a
               file expects NULL. */
            const struct site_file *file = r->file ? site_find(r->file) : NULL;
            const char *etag;
            char expectedTag[64];
            int right;
            /* Filled with a pattern rather than zeros: a field that site_respond() leaves unset
               then shows up as wrong instead of passing for 0 or NULL. */
            memset(&response, 0x5A, sizeof response);
            request.method = r->method;
            request.path = r->path;
            request.path_length = r->path_length;
            request.accept_encoding = r->accept_encoding;
            request.if_none_match = r->if_none_match;
            request.single_page_app = r->single_page_app;
            request.index = r->index;
            site_respond(&request, &response);
            etag = header(&response, "ETag");
            /* What is asked of every answer comes first: status, file, coding, cache rule, Allow
               and tag. The tag's kind is told by its first letter, 'g' for "gzip", which gets its
               suffix from gzipTag(). The body depends on the status and is checked after. */
            right = response.status == r->status && response.file == file
                && same(header(&response, "Content-Encoding"), r->encoding) && response.inflate == r->inflate
                && same(header(&response, "Cache-Control"), r->cache) && same(header(&response, "Allow"), r->allow)
                && same(etag, r->etag == NULL ? NULL : r->etag[0] == 'g' ? gzipTag(file, expectedTag) : file->etag);
            /* The body: the stored bytes unless inflating; none for 304. */
            if (r->status == 304)
                right = right && response.body == NULL && header(&response, "Content-Type") == NULL;
            else if (file != NULL && !r->inflate)
                right = right && response.body == file->data && response.body_length == file->size
                    && response.content_length == file->size && same(header(&response, "Content-Type"), file->mime_type);
            else if (file != NULL)
                right = right && response.body == NULL && response.content_length == file->original_size;
            else
                right = right && response.body != NULL && response.body_length == response.content_length
                    && same(header(&response, "Content-Type"), "text/plain; charset=utf-8");
            /* A 304 sends no body, yet its length is what the 200 would have had: the stored size
               for the gzip tag, the original size for the plain one. */
            if (r->status == 304 && file != NULL)
                right = right && response.content_length == (r->etag[0] == 'g' ? file->size : file->original_size);
            /* A failed rule is printed with what came back and the loop goes on, so that one run
               shows them all. */
            if (!right) {
                size_t h;
                ++failures;
                printf("FAIL %s: %d, %zu headers:", r->what, response.status, response.header_count);
                for (h = 0; h < response.header_count; ++h)
                    printf(" %s: %s;", response.headers[h].name, response.headers[h].value);
                printf(" inflate %d\n", response.inflate);
            }
        }
        printf("%zu rules, %d answered otherwise\n", sizeof rules / sizeof rules[0], failures);
    }
    return failures != 0;
}
