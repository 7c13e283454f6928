/*
 * Builds, as text, the C code of an HTTP responder for one lookup table: the structs and prototype
 * for the header, and the definitions that follow the table in the source. Both are templates in
 * which "@T@" stands for the table's name. httpDefinition() walks the entries in tableOrder() to
 * make one row of ETag and Cache-Control data per file, lets hasContentHash() decide how long a
 * file may be cached, and puts httpDeclarations() in front of the code it emits. The functions
 * keep no state between calls. The generated code finds a file's row by its position in the table,
 * so the two orders must stay equal.
 */
#include "formats/HttpResponder.h"

#include "text/Text.h"

#include <algorithm>
#include <utility>

namespace marovex {

namespace {

// 31536000 seconds are 365 days of 86400. "immutable" tells a browser not to ask again even on a
// reload, which only suits a name that changes with its content: a client holding the old bytes
// would not notice new ones under the same name.
const char kImmutable[] = "public, max-age=31536000, immutable";
// "no-cache" still lets a client store the file, but makes it ask before each reuse. Its
// If-None-Match then meets the ETag in the generated code, and an unchanged file costs a 304
// without a body.
const char kRevalidate[] = "no-cache";

} // namespace

// The suffixes mirror what the two templates below define: the struct tags and function of the
// header as well as the static helpers and row array of the source. A helper added to or renamed
// in a template needs the same change here, or callers get an incomplete list. For the table "web"
// the list runs from "web_request" to "web_http_matches".
std::vector<std::string> httpIdentifiers(const std::string &table)
{
    std::vector<std::string> names;
    for (const char *suffix : {"_request", "_response", "_header", "_respond", "_http_file", "_http_files",
                               "_http_lower", "_http_is", "_http_space", "_http_weight", "_http_takes_gzip",
                               "_http_matches"})
        names.push_back(table + suffix);
    return names;
}

// Splits the last path component at "." and "-" and looks for a part that passes for a hash. In
// "js/app.3f2a9c1b.js" the parts are "app", "3f2a9c1b" and "js"; the second has eight characters
// and a digit, so the answer is true. "site-stylesheet.css" gives false: "stylesheet" is long
// enough but has no digit, which is what keeps plain words from being cached for a year.
bool hasContentHash(const std::string &name)
{
    // Folders are cut off first, so a hash-like folder name does not count for the files in it.
    // Without a "/" the whole name is taken.
    const std::string file = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    size_t start = 0;
    while (start <= file.size()) {
        size_t end = file.find_first_of(".-", start);
        // The last part has no separator after it and runs to the end. The step past it then makes
        // start size() + 1, which ends the loop; a name ending in "." gives one empty part first,
        // which is too short to match.
        if (end == std::string::npos)
            end = file.size();
        const std::string part = file.substr(start, end - start);
        // Not the name's first part, which is the file's own name.
        if (start > 0 && part.size() >= 8
            && std::all_of(part.begin(), part.end(), [](char c) { return isAsciiIdentifierCharacter(c); })
            && std::any_of(part.begin(), part.end(), [](char c) { return isAsciiDigit(c); }))
            return true;
        start = end + 1;
    }
    return false;
}

// The one text serves both the header and the source, so the two cannot disagree about a struct's
// layout. A caller owns the request and the response; the pointers the responder stores in the
// response lead to string literals, static arrays or the table, none into the request, so they
// outlive it. Only the first header_count headers are set, and a caller must not read the others.
std::string httpDeclarations(const std::string &table)
{
    std::string text =
        "/* The table's HTTP responder: no allocation, no I/O. Give it a request's\n"
        "   method, its path decoded (with its length, as \"%00\" decodes to a NUL) and\n"
        "   its Accept-Encoding and If-None-Match values (NULL when absent); it gives\n"
        "   the status, the headers to send as they are, and the body. */\n"
        "struct @T@_request {\n"
        "\tconst char *method;          /* \"GET\", \"HEAD\", ... */\n"
        "\tconst char *path;            /* decoded, from its \"/\" on, without the query */\n"
        "\tsize_t path_length;\n"
        "\tconst char *accept_encoding; /* NULL when absent */\n"
        "\tconst char *if_none_match;   /* NULL when absent */\n"
        "\tint single_page_app;         /* 1: an unknown path without an extension gets the index */\n"
        "\tconst char *index;           /* what a folder stands for; NULL: \"index.html\" */\n"
        "};\n"
        "struct @T@_header {\n"
        "\tconst char *name;\n"
        "\tconst char *value;\n"
        "};\n"
        "struct @T@_response {\n"
        "\tint status;                   /* 200, 304, 404 or 405 */\n"
        "\tstruct @T@_header headers[5];\n"
        "\tsize_t header_count;\n"
        "\tconst unsigned char *body;    /* the bytes to send, also for HEAD (a server sends none but\n"
        "\t                                 counts them); NULL for 304 and when inflate is set */\n"
        "\tsize_t body_length;\n"
        "\tsize_t content_length;        /* the 200's length: a 304 needs no Content-Length, and any\n"
        "\t                                 it has must be this */\n"
        "\tconst struct @T@_file *file;  /* the file answered, or NULL */\n"
        "\tint inflate;                  /* 1: the client takes no gzip: send file's gzip member\n"
        "\t                                 inflated, its original_size bytes */\n"
        "};\n"
        "void @T@_respond(const struct @T@_request *request, struct @T@_response *response);\n\n";
    // The name goes in unchecked, so it must already be a valid C identifier, as validTableName()
    // tests.
    replaceAll(text, "@T@", table);
    return text;
}

// Every helper's name starts with the table's, as the table's own do. The
// header's words compare in ASCII, case-insensitively; the method and the
// tags exactly (RFC 9110, 9.1 and 8.8.3.2).
std::string httpDefinition(const std::string &table, const std::vector<TableEntry> &entries)
{
    std::string rows;
    // Starts at the index's default name, 10 bytes, so the generated buffer can hold "index.html"
    // even for an empty table or one with only shorter names.
    size_t longest = std::string("index.html").size();
    // The generated code computes a file's position as its distance from the table's start and
    // uses that as the index into these rows. Walking the entries in the order given, instead of
    // the table's, would pair files with other files' tags and caching.
    for (const TableEntry *entry : tableOrder(entries)) {
        const TableEntry &file = *entry;
        longest = std::max(longest, file.name.size());
        std::string gzipTag = "NULL";
        // Only a file stored compressed has two representations, and the request picks one.
        // "gzip;q=0.5, identity;q=0.8" weighs 500 against 800, so the client gets the inflated
        // bytes: inflate is 1, the length is original_size and the tag is the file's own.
        // "*;q=0.5" gives both 500, and a tie goes to gzip, with the tag made here. A file stored
        // as it is keeps NULL, which is not read, as its encoding is NULL too.
        if (!file.encoding.empty()) {
            std::string tag = file.etag;
            // The suffix goes before the closing quote, so that it is part of the tag:
            // "\"0123456789abcdef\"" becomes "\"0123456789abcdef-gzip\"". The etag must therefore
            // be present with its quotes; an empty one has no last character to insert before.
            // Different tags keep a cache from taking one representation for the other.
            tag.insert(tag.size() - 1, "-gzip");
            // The tag has double quotes of its own, so it passes through cStringContent() before
            // the literal's quotes go around it.
            gzipTag = '"' + cStringContent(tag) + '"';
        }
        // The fields follow the order of the generated struct: gzip_etag, then cache_control.
        // Changing one means changing the other.
        rows += "\t{" + gzipTag + ", \"" + (hasContentHash(file.name) ? kImmutable : kRevalidate) + "\"},\n";
    }
    // C before C23 takes no empty initializer list, so an empty table still gets one row. It is
    // not read: a request that finds no file has returned its 404 before a position is computed.
    if (entries.empty())
        rows = "\t{NULL, NULL},\n";

    // The generated respond function works in a fixed order. It answers 405 to any method but GET
    // and HEAD, then checks the path while copying it, looks the name up, and answers 404 if
    // nothing is found. Only then does it choose between gzip and identity, since that decides
    // which tag If-None-Match is compared with. A 304 carries ETag, Cache-Control and, for a
    // compressed file, Vary; its body stays NULL while content_length is still the 200's. A gzip
    // 200 has the most headers: Content-Type, Content-Encoding, ETag, Vary and Cache-Control,
    // which fill headers[5].
    std::string text = std::string(
        "\n#ifdef __cplusplus\n"
        "extern \"C\" {\n"
        "#endif\n"
        "\n"
        "@DECLARATIONS@"
        "/* What HTTP adds to each file of the table, in its order. */\n"
        "struct @T@_http_file {\n"
        "\tconst char *gzip_etag; /* the gzip representation's tag, or NULL */\n"
        "\tconst char *cache_control;\n"
        "};\n"
        "static const struct @T@_http_file @T@_http_files[] = {\n"
        "@ROWS@"
        "};\n"
        "\n"
        "static int @T@_http_lower(int c)\n"
        "{\n"
        "\treturn c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;\n"
        "}\n"
        "\n"
        "static int @T@_http_space(char c)\n"
        "{\n"
        "\treturn c == ' ' || c == '\\t';\n"
        "}\n"
        "\n"
        "/* Whether text, of length bytes, is word (in lower case) in any case. */\n"
        "static int @T@_http_is(const char *text, size_t length, const char *word)\n"
        "{\n"
        "\tsize_t i;\n"
        "\tfor (i = 0; i < length; ++i) {\n"
        "\t\tif (word[i] == 0 || @T@_http_lower((unsigned char)text[i]) != word[i])\n"
        "\t\t\treturn 0;\n"
        "\t}\n"
        "\treturn word[length] == 0;\n"
        "}\n"
        "\n"
        "/* A qvalue in thousandths (\"0.5\" gives 500), or -1 for none. */\n"
        "static int @T@_http_weight(const char *value, size_t length)\n"
        "{\n"
        "\tint weight;\n"
        "\tint scale = 1000;\n"
        "\tsize_t i;\n"
        "\tif (length == 0 || (value[0] != '0' && value[0] != '1'))\n"
        "\t\treturn -1;\n"
        "\tweight = (value[0] - '0') * 1000;\n"
        "\tif (length == 1)\n"
        "\t\treturn weight;\n"
        "\tif (value[1] != '.' || length > 5)\n"
        "\t\treturn -1;\n"
        "\tfor (i = 2; i < length; ++i) {\n"
        "\t\tif (value[i] < '0' || value[i] > '9')\n"
        "\t\t\treturn -1;\n"
        "\t\tscale /= 10;\n"
        "\t\tweight += (value[i] - '0') * scale;\n"
        "\t}\n"
        "\treturn weight > 1000 ? -1 : weight;\n"
        "}\n"
        "\n"
        "/* Whether to send gzip (RFC 9110, 12.5.3): the weight of gzip (or x-gzip),\n"
        "   else of \"*\", is above 0 and not below identity's. No header: identity. */\n"
        "static int @T@_http_takes_gzip(const char *header)\n"
        "{\n"
        "\tint gzip = -1;\n"
        "\tint identity = -1;\n"
        "\tint any = -1;\n"
        "\tconst char *at = header;\n"
        "\tif (header == NULL)\n"
        "\t\treturn 0;\n"
        "\twhile (*at != 0) {\n"
        "\t\tconst char *coding;\n"
        "\t\tsize_t length;\n"
        "\t\tint weight = 1000;\n"
        "\t\twhile (*at == ',' || @T@_http_space(*at))\n"
        "\t\t\t++at;\n"
        "\t\tif (*at == 0)\n"
        "\t\t\tbreak;\n"
        "\t\tcoding = at;\n"
        "\t\twhile (*at != 0 && *at != ',' && *at != ';' && !@T@_http_space(*at))\n"
        "\t\t\t++at;\n"
        "\t\tlength = (size_t)(at - coding);\n"
        "\t\twhile (*at != 0 && *at != ',') {\n"
        "\t\t\tconst char *name;\n"
        "\t\t\tconst char *value;\n"
        "\t\t\tsize_t name_length;\n"
        "\t\t\twhile (@T@_http_space(*at))\n"
        "\t\t\t\t++at;\n"
        "\t\t\tif (*at == 0 || *at == ',')\n"
        "\t\t\t\tbreak;\n"
        "\t\t\tif (*at != ';') {\n"
        "\t\t\t\t/* Not a parameter: the item means nothing. */\n"
        "\t\t\t\tweight = -1;\n"
        "\t\t\t\twhile (*at != 0 && *at != ',')\n"
        "\t\t\t\t\t++at;\n"
        "\t\t\t\tbreak;\n"
        "\t\t\t}\n"
        "\t\t\t++at;\n"
        "\t\t\twhile (@T@_http_space(*at))\n"
        "\t\t\t\t++at;\n"
        "\t\t\tname = at;\n"
        "\t\t\twhile (*at != 0 && *at != '=' && *at != ',' && *at != ';' && !@T@_http_space(*at))\n"
        "\t\t\t\t++at;\n"
        "\t\t\tname_length = (size_t)(at - name);\n"
        "\t\t\twhile (@T@_http_space(*at))\n"
        "\t\t\t\t++at;\n"
        "\t\t\tif (*at != '=')\n"
        "\t\t\t\tcontinue;\n"
        "\t\t\t++at;\n"
        "\t\t\twhile (@T@_http_space(*at))\n"
        "\t\t\t\t++at;\n"
        "\t\t\tvalue = at;\n"
        "\t\t\twhile (*at != 0 && *at != ',' && *at != ';' && !@T@_http_space(*at))\n"
        "\t\t\t\t++at;\n"
        "\t\t\tif (@T@_http_is(name, name_length, \"q\"))\n"
        "\t\t\t\tweight = @T@_http_weight(value, (size_t)(at - value));\n"
        "\t\t}\n"
        "\t\tif (weight < 0)\n"
        "\t\t\tcontinue;\n"
        "\t\tif (@T@_http_is(coding, length, \"gzip\") || @T@_http_is(coding, length, \"x-gzip\"))\n"
        "\t\t\tgzip = weight > gzip ? weight : gzip;\n"
        "\t\telse if (@T@_http_is(coding, length, \"identity\"))\n"
        "\t\t\tidentity = weight;\n"
        "\t\telse if (length == 1 && coding[0] == '*')\n"
        "\t\t\tany = weight;\n"
        "\t}\n"
        "\tif (gzip < 0)\n"
        "\t\tgzip = any;\n"
        "\tif (identity < 0)\n"
        "\t\tidentity = any;\n"
        "\treturn gzip > 0 && gzip >= identity;\n"
        "}\n"
        "\n"
        "/* Whether If-None-Match names etag, compared weakly (\"W/\" left out on\n"
        "   both), or is \"*\". */\n"
        "static int @T@_http_matches(const char *header, const char *etag)\n"
        "{\n"
        "\tconst char *at = header;\n"
        "\tsize_t length = 0;\n"
        "\tif (header == NULL)\n"
        "\t\treturn 0;\n"
        "\twhile (etag[length] != 0)\n"
        "\t\t++length;\n"
        "\twhile (*at != 0) {\n"
        "\t\tconst char *tag;\n"
        "\t\tsize_t i;\n"
        "\t\twhile (*at == ',' || @T@_http_space(*at))\n"
        "\t\t\t++at;\n"
        "\t\tif (*at == '*')\n"
        "\t\t\treturn 1;\n"
        "\t\tif (at[0] == 'W' && at[1] == '/')\n"
        "\t\t\tat += 2;\n"
        "\t\tif (*at != '\"') {\n"
        "\t\t\twhile (*at != 0 && *at != ',')\n"
        "\t\t\t\t++at;\n"
        "\t\t\tcontinue;\n"
        "\t\t}\n"
        "\t\ttag = at++;\n"
        "\t\twhile (*at != 0 && *at != '\"')\n"
        "\t\t\t++at;\n"
        "\t\tif (*at == 0)\n"
        "\t\t\treturn 0;\n"
        "\t\t++at;\n"
        "\t\tif ((size_t)(at - tag) != length)\n"
        "\t\t\tcontinue;\n"
        "\t\tfor (i = 0; i < length && tag[i] == etag[i]; ++i)\n"
        "\t\t\t;\n"
        "\t\tif (i == length)\n"
        "\t\t\treturn 1;\n"
        "\t}\n"
        "\treturn 0;\n"
        "}\n"
        "\n"
        "void @T@_respond(const struct @T@_request *request, struct @T@_response *response)\n"
        "{\n"
        "\tstatic const char not_found[] = \"Not found\\n\";\n"
        "\tstatic const char not_allowed[] = \"Only GET and HEAD\\n\";\n"
        "\t/* The longest name the table holds, or the index's. */\n"
        "\tchar name[@LONGEST@ + 1];\n"
        "\tconst char *index = request->index != NULL ? request->index : \"index.html\";\n"
        "\tconst char *method = request->method != NULL ? request->method : \"\";\n"
        "\tconst char *path = request->path;\n"
        "\tsize_t length = 0;\n"
        "\tsize_t at;\n"
        "\tsize_t segment = 0; /* where the last segment starts in name */\n"
        "\tint valid = path != NULL && request->path_length > 0 && path[0] == '/';\n"
        "\tconst struct @T@_file *file = NULL;\n"
        "\tsize_t position;\n"
        "\tint gzip;\n"
        "\tconst char *etag;\n"
        "\tresponse->header_count = 0;\n"
        "\tresponse->body = NULL;\n"
        "\tresponse->body_length = 0;\n"
        "\tresponse->content_length = 0;\n"
        "\tresponse->file = NULL;\n"
        "\tresponse->inflate = 0;\n"
        "\t/* Methods are case-sensitive. */\n"
        "\tif (!(method[0] == 'G' && method[1] == 'E' && method[2] == 'T' && method[3] == 0)\n"
        "\t\t&& !(method[0] == 'H' && method[1] == 'E' && method[2] == 'A' && method[3] == 'D' && method[4] == 0)) {\n"
        "\t\tresponse->status = 405;\n"
        "\t\tresponse->headers[0].name = \"Allow\";\n"
        "\t\tresponse->headers[0].value = \"GET, HEAD\";\n"
        "\t\tresponse->headers[1].name = \"Content-Type\";\n"
        "\t\tresponse->headers[1].value = \"text/plain; charset=utf-8\";\n"
        "\t\tresponse->header_count = 2;\n"
        "\t\tresponse->body = (const unsigned char *)not_allowed;\n"
        "\t\tresponse->body_length = sizeof not_allowed - 1;\n"
        "\t\tresponse->content_length = response->body_length;\n"
        "\t\treturn;\n"
        "\t}\n"
        "\t/* The name is the path after its \"/\"; no segment may be empty, \".\" or\n"
        "\t   \"..\", and no byte NUL. A path that ends in \"/\" names a folder's index. */\n"
        "\tfor (at = 1; valid && at < request->path_length; ++at) {\n"
        "\t\tconst char c = path[at];\n"
        "\t\tif (c == 0 || length == sizeof name - 1) {\n"
        "\t\t\tvalid = 0;\n"
        "\t\t} else if (c == '/') {\n"
        "\t\t\tconst size_t size = length - segment;\n"
        "\t\t\tvalid = size > 0 && !(size == 1 && name[segment] == '.')\n"
        "\t\t\t\t&& !(size == 2 && name[segment] == '.' && name[segment + 1] == '.');\n"
        "\t\t\tname[length++] = c;\n"
        "\t\t\tsegment = length;\n"
        "\t\t} else {\n"
        "\t\t\tname[length++] = c;\n"
        "\t\t}\n"
        "\t}\n"
        "\tif (valid) {\n"
        "\t\tconst size_t size = length - segment;\n"
        "\t\tvalid = !(size == 1 && name[segment] == '.') && !(size == 2 && name[segment] == '.' && name[segment + 1] == '.');\n"
        "\t}\n"
        "\tif (valid && length == segment) {\n"
        "\t\tfor (at = 0; index[at] != 0 && length < sizeof name - 1; ++at)\n"
        "\t\t\tname[length++] = index[at];\n"
        "\t\tvalid = index[at] == 0;\n"
        "\t}\n"
        "\tif (valid) {\n"
        "\t\tname[length] = 0;\n"
        "\t\tfile = @T@_find(name);\n"
        "\t}\n"
        "\tif (file == NULL && valid && request->single_page_app) {\n"
        "\t\t/* An app's own route (\"/settings/user\"), not a missing file. */\n"
        "\t\tfor (at = segment; at < length && name[at] != '.'; ++at)\n"
        "\t\t\t;\n"
        "\t\tif (at == length) {\n"
        "\t\t\tfor (length = 0; index[length] != 0 && length < sizeof name - 1; ++length)\n"
        "\t\t\t\tname[length] = index[length];\n"
        "\t\t\tname[length] = 0;\n"
        "\t\t\tif (index[length] == 0)\n"
        "\t\t\t\tfile = @T@_find(name);\n"
        "\t\t}\n"
        "\t}\n"
        "\tif (file == NULL) {\n"
        "\t\tresponse->status = 404;\n"
        "\t\tresponse->headers[0].name = \"Content-Type\";\n"
        "\t\tresponse->headers[0].value = \"text/plain; charset=utf-8\";\n"
        "\t\tresponse->header_count = 1;\n"
        "\t\tresponse->body = (const unsigned char *)not_found;\n"
        "\t\tresponse->body_length = sizeof not_found - 1;\n"
        "\t\tresponse->content_length = response->body_length;\n"
        "\t\treturn;\n"
        "\t}\n"
        "\n"
        "\tposition = (size_t)(file - @T@);\n"
        "\tgzip = file->encoding != NULL && @T@_http_takes_gzip(request->accept_encoding);\n"
        "\tetag = gzip ? @T@_http_files[position].gzip_etag : file->etag;\n"
        "\tresponse->file = file;\n"
        "\tresponse->content_length = file->encoding != NULL && !gzip ? file->original_size : file->size;\n"
        "\tif (@T@_http_matches(request->if_none_match, etag)) {\n"
        "\t\tresponse->status = 304;\n"
        "\t} else {\n"
        "\t\tresponse->status = 200;\n"
        "\t\tresponse->headers[response->header_count].name = \"Content-Type\";\n"
        "\t\tresponse->headers[response->header_count++].value = file->mime_type;\n"
        "\t\tif (gzip) {\n"
        "\t\t\tresponse->headers[response->header_count].name = \"Content-Encoding\";\n"
        "\t\t\tresponse->headers[response->header_count++].value = file->encoding;\n"
        "\t\t}\n"
        "\t\tif (file->encoding != NULL && !gzip) {\n"
        "\t\t\tresponse->inflate = 1;\n"
        "\t\t} else {\n"
        "\t\t\tresponse->body = file->data;\n"
        "\t\t\tresponse->body_length = file->size;\n"
        "\t\t}\n"
        "\t}\n"
        "\t/* What a 304 repeats of the 200 (RFC 9110, 15.4.5). */\n"
        "\tresponse->headers[response->header_count].name = \"ETag\";\n"
        "\tresponse->headers[response->header_count++].value = etag;\n"
        "\tif (file->encoding != NULL) {\n"
        "\t\tresponse->headers[response->header_count].name = \"Vary\";\n"
        "\t\tresponse->headers[response->header_count++].value = \"Accept-Encoding\";\n"
        "\t}\n"
        "\tresponse->headers[response->header_count].name = \"Cache-Control\";\n"
        "\tresponse->headers[response->header_count++].value = @T@_http_files[position].cache_control;\n"
        "}\n"
        "\n"
        "#ifdef __cplusplus\n"
        "}\n"
        "#endif\n");
    // The source does not include its header: it declares the same.
    replaceAll(text, "@DECLARATIONS@", httpDeclarations(table));
    // Comes before the rows go in, so that only the template's own text is searched for "@T@" and
    // the files' data stays as it was made.
    replaceAll(text, "@T@", table);
    // Sizes the buffer the path is copied into, plus its final NUL. A path that does not fit
    // cannot name a file, so the copy stops and marks it invalid. "/css/" leaves "css/" and an
    // empty last segment, so the index is appended: "css/index.html", 14 bytes. If the longest
    // name has only 10, the copy stops after "css/index." with the index unfinished, and the
    // answer is 404, as no entry could be that long.
    replaceAll(text, "@LONGEST@", std::to_string(longest));
    replaceAll(text, "@ROWS@", rows);
    return text;
}

} // namespace marovex
