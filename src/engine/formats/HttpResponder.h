#pragma once

#include "formats/FileTable.h"

#include <string>
#include <vector>

// The optional HTTP responder of a lookup table: "<table>_respond()", plain
// C with no allocation and no I/O, which any server (or firmware) calls
// with a request's method, decoded path, Accept-Encoding and If-None-Match,
// and which answers the status, the headers to send and the body, as RFC
// 9110 asks: q-values and case in Accept-Encoding, "*" and identity, an
// ETag per representation (the gzip one's ends in "-gzip") compared weakly
// for If-None-Match, Vary, HEAD, 304 with no body, 405 with Allow, and 404
// for a path with an empty, "." or ".." segment or a NUL ("%00"). A folder
// ("/" at the end) stands for its index; a single-page app may send
// unknown paths without an extension to the index. A name with a content
// hash ("app.3f2a9c1b.js") is cached as immutable, any other revalidated.
namespace marovex {

// The names the responder defines besides the table's.
std::vector<std::string> httpIdentifiers(const std::string &table);

// What the header declares, after the table's declarations.
std::string httpDeclarations(const std::string &table);

// The responder, at the end of the source, after the table.
std::string httpDefinition(const std::string &table, const std::vector<TableEntry> &entries);

// Whether a file's name carries a hash of its content, so that it can be
// cached for good: a part of its name between "." or "-" of eight or more
// letters, digits or "_", one of them a digit ("index-B4yF_r9z.js").
bool hasContentHash(const std::string &name);

} // namespace marovex
