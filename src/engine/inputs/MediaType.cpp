/*
 * Answers both questions about a file name from one table, looked up by the extension in lower
 * case. Only the part after the last dot counts, so "a.tar.gz" is found as "gz". The contents are
 * never looked at, and a name without a row gets the general binary type and counts as not
 * compressed.
 */
#include "inputs/MediaType.h"

#include "Naming.h"

#include <algorithm>
#include <iterator>

namespace marovex {

namespace {

struct Known
{
    // Lower case and without the dot, as lowerCaseExtension() gives it; a row written otherwise
    // would never match.
    const char *extension;
    const char *type;
    // Describes the format, not the media type: "woff" is true while "ttf" is false, though both
    // are fonts.
    bool compressed;
};

// The search is linear, so the alphabetical order is for the reader only; were an extension listed
// twice, the first row would win. The rows for "br" and "lz4" carry the same type as an unknown
// name and matter for their compressed flag.
const Known kKnown[] = {
    {"7z", "application/x-7z-compressed", true},
    {"aac", "audio/aac", true},
    {"apk", "application/vnd.android.package-archive", true},
    {"apng", "image/apng", true},
    {"avi", "video/x-msvideo", true},
    {"avif", "image/avif", true},
    {"bmp", "image/bmp", false},
    {"br", "application/octet-stream", true},
    {"bz2", "application/x-bzip2", true},
    {"css", "text/css; charset=utf-8", false},
    {"csv", "text/csv; charset=utf-8", false},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document", true},
    {"eot", "application/vnd.ms-fontobject", false},
    {"epub", "application/epub+zip", true},
    {"flac", "audio/flac", true},
    {"gif", "image/gif", true},
    {"gz", "application/gzip", true},
    {"heic", "image/heic", true},
    {"heif", "image/heif", true},
    {"htm", "text/html; charset=utf-8", false},
    {"html", "text/html; charset=utf-8", false},
    {"ico", "image/vnd.microsoft.icon", false},
    {"jar", "application/java-archive", true},
    {"jpeg", "image/jpeg", true},
    {"jpg", "image/jpeg", true},
    {"js", "text/javascript; charset=utf-8", false},
    {"json", "application/json", false},
    {"jsonld", "application/ld+json", false},
    {"jxl", "image/jxl", true},
    {"lz4", "application/octet-stream", true},
    {"m4a", "audio/mp4", true},
    {"m4v", "video/mp4", true},
    {"map", "application/json", false},
    {"md", "text/markdown; charset=utf-8", false},
    {"mjs", "text/javascript; charset=utf-8", false},
    {"mkv", "video/x-matroska", true},
    {"mov", "video/quicktime", true},
    {"mp3", "audio/mpeg", true},
    {"mp4", "video/mp4", true},
    {"odp", "application/vnd.oasis.opendocument.presentation", true},
    {"ods", "application/vnd.oasis.opendocument.spreadsheet", true},
    {"odt", "application/vnd.oasis.opendocument.text", true},
    {"oga", "audio/ogg", true},
    {"ogg", "audio/ogg", true},
    {"ogv", "video/ogg", true},
    {"opus", "audio/ogg", true},
    {"otf", "font/otf", false},
    {"pdf", "application/pdf", false},
    {"png", "image/png", true},
    {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation", true},
    {"rar", "application/vnd.rar", true},
    {"svg", "image/svg+xml", false},
    {"tar", "application/x-tar", false},
    {"tgz", "application/gzip", true},
    {"ttf", "font/ttf", false},
    {"txt", "text/plain; charset=utf-8", false},
    {"wasm", "application/wasm", false},
    {"wav", "audio/wav", false},
    {"webm", "video/webm", true},
    {"webmanifest", "application/manifest+json", false},
    {"webp", "image/webp", true},
    {"woff", "font/woff", true},
    {"woff2", "font/woff2", true},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", true},
    {"xml", "application/xml", false},
    {"xz", "application/x-xz", true},
    {"zip", "application/zip", true},
    {"zst", "application/zstd", true},
};

// Gives a pointer into the static table, valid for the whole run, or null when no row matches.
// "photo.JPG" becomes "jpg" and finds its row; "README" has no dot, so its extension is empty and
// equals none.
const Known *known(const std::string &name)
{
    const std::string extension = lowerCaseExtension(name);
    const auto found = std::find_if(std::begin(kKnown), std::end(kKnown),
                                    [&extension](const Known &k) { return extension == k.extension; });
    return found != std::end(kKnown) ? found : nullptr;
}

} // namespace

std::string mediaType(const std::string &name)
{
    const Known *type = known(name);
    return type ? type->type : "application/octet-stream";
}

// An unknown extension gives false, the answer that leaves gzip worth trying. "report.docx" gives
// true, since that format is a zip archive inside.
bool compressedAlready(const std::string &name)
{
    const Known *type = known(name);
    return type && type->compressed;
}

} // namespace marovex
