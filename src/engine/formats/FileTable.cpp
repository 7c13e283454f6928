#include "formats/FileTable.h"

#include "text/Text.h"
#include "inputs/ContentDigest.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace marovex {

namespace {

// Keywords of C (up to C23) and C++ (up to C++20), everything <stddef.h>
// declares (the header includes it for size_t), and the macros GCC and Clang
// predefine in their GNU modes without a leading underscore.
const char *const kReservedNames[] = {
    "NULL", "_Alignas", "_Alignof", "_Atomic", "_BitInt", "_Bool", "_Complex", "_Decimal128",
    "_Decimal32", "_Decimal64", "_Generic", "_Imaginary", "_Noreturn", "_Static_assert",
    "_Thread_local", "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool",
    "break", "case", "catch", "char", "char16_t", "char32_t", "char8_t", "class", "co_await",
    "co_return", "co_yield", "compl", "concept", "const", "const_cast", "consteval", "constexpr",
    "constinit", "continue", "decltype", "default", "delete", "do", "double", "dynamic_cast", "else",
    "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline",
    "int", "linux", "long", "max_align_t", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
    "nullptr", "nullptr_t", "offsetof",
    "operator", "or", "or_eq", "private", "protected", "ptrdiff_t", "public", "register",
    "reinterpret_cast", "requires", "restrict", "return", "short", "signed", "size_t", "sizeof",
    "static", "static_assert", "static_cast", "struct", "switch", "template", "this",
    "thread_local", "throw", "true", "try", "typedef", "typeid", "typename", "typeof",
    "typeof_unqual", "union", "unix", "unreachable", "unsigned", "using", "virtual", "void", "volatile",
    "wchar_t", "while",
    "xor", "xor_eq",
};

// Sorted byte-wise, for a binary search.
const char *const kBuiltinNames[] = {
#include "formats/BuiltinNames.inc"
};

const char kCpp17[] = "#if defined(__cplusplus) && (__cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L))\n";
const char kCpp20[] = "#if __cplusplus >= 202002L || (defined(_MSVC_LANG) && _MSVC_LANG >= 202002L)\n";

// The same text in the header and in the source, so that C++ sees one
// definition. The members for C++ only add functions: C and C++ agree on
// the layout.
std::string structDefinition(const std::string &table)
{
    std::string text = std::string(
        "struct @T@_file {\n"
        "\tconst char *name;          /* as the table sorts and finds it */\n"
        "\tconst unsigned char *data; /* the bytes as stored, then a zero byte */\n"
        "\tsize_t size;               /* how many bytes are stored */\n"
        "\tsize_t original_size;      /* the file's own size */\n"
        "\tconst char *encoding;      /* \"gzip\" when stored compressed, else NULL */\n"
        "\tconst char *mime_type;     /* the media type to send it as */\n"
        "\tconst char *etag;          /* a strong HTTP ETag of the file's own bytes, quoted */\n")
        + kCpp17
        + "\t/* The bytes as stored. */\n"
          "\tstd::string_view bytes() const noexcept { return std::string_view(reinterpret_cast<const char *>(data), size); }\n"
          "#ifdef __cpp_lib_span\n"
          "\tstd::span<const unsigned char> span() const noexcept { return std::span<const unsigned char>(data, size); }\n"
          "#endif\n"
          "\t/* Every file, in the table's order: for (const @T@_file &file : @T@_file::all()) */\n"
          "\tstruct range {\n"
          "\t\tconst @T@_file *first;\n"
          "\t\tconst @T@_file *last;\n"
          "\t\tconst @T@_file *begin() const noexcept { return first; }\n"
          "\t\tconst @T@_file *end() const noexcept { return last; }\n"
          "\t\tsize_t size() const noexcept { return size_t(last - first); }\n"
          "\t\tbool empty() const noexcept { return first == last; }\n"
          "\t};\n"
          "\tstatic inline range all() noexcept;\n"
          "#endif\n"
          "};\n";
    replaceAll(text, "@T@", table);
    return text;
}

} // namespace

bool validTableName(const std::string &name)
{
    if (name.empty() || isAsciiDigit(name[0])
        || !std::all_of(name.begin(), name.end(), [](char c) { return isAsciiIdentifierCharacter(c); }))
        return false;
    // Reserved to the implementation in C and C++: "__" anywhere (C++), a
    // leading "_" and capital (__FILE__, _Pragma, _X).
    if (name.find("__") != std::string::npos || (name.size() > 1 && name[0] == '_' && name[1] >= 'A' && name[1] <= 'Z'))
        return false;
    const std::string &latin = name;
    if (std::binary_search(std::begin(kBuiltinNames), std::end(kBuiltinNames), latin.c_str(),
                           [](const char *a, const char *b) { return std::strcmp(a, b) < 0; }))
        return false;
    return std::none_of(std::begin(kReservedNames), std::end(kReservedNames),
                        [&](const char *reserved) { return latin == reserved; });
}

bool tableNameLeavesRoom(const std::string &name)
{
    static const std::string infix = "_file";
    if (name.size() >= infix.size() && name.compare(name.size() - infix.size(), infix.size(), infix) == 0)
        return false;
    return name.find(infix + '_') == std::string::npos;
}

std::string tableArrayIdentifier(const std::string &table, const std::string &identifier)
{
    // C++ reserves every name that holds "__", which a name's own
    // characters would bring ("say \"hi\".txt", ".htaccess" after the "_"
    // that joins it): a run of them is one "_". Two files that then share a
    // name are refused as any other clash.
    std::string joined = table + "_file";
    joined.reserve(joined.size() + identifier.size());
    for (const char c : identifier) {
        if (c != '_' || joined.back() != '_')
            joined += c;
    }
    return joined;
}

std::vector<std::string> tableIdentifiers(const std::string &table)
{
    return {table, table + "_file", table + "_count", table + "_find"};
}

std::vector<const TableEntry *> tableOrder(const std::vector<TableEntry> &entries)
{
    std::vector<const TableEntry *> order;
    order.reserve(entries.size());
    for (const TableEntry &entry : entries)
        order.push_back(&entry);
    // std::string compares bytes as unsigned char, as strcmp does.
    std::stable_sort(order.begin(), order.end(),
                     [](const TableEntry *a, const TableEntry *b) { return a->name < b->name; });
    return order;
}

std::string entityTag(std::uint64_t digest)
{
    return '"' + hexDigest(digest) + '"';
}

std::string tableIncludes()
{
    return std::string("#include <stddef.h>\n") + kCpp17 + "#include <string_view>\n" + kCpp20
        + "#if defined(__has_include)\n#if __has_include(<span>)\n#include <span>\n#endif\n#endif\n#endif\n#endif\n\n";
}

std::string tableDeclarations(const std::string &table, size_t count)
{
    const std::string &name = table;
    return structDefinition(name) + "extern const struct " + name + "_file " + name
        + "[]; /* sorted by name, byte-wise (strcmp) */\n#define " + name + "_count "
        + std::to_string(count) + "\nconst struct " + name + "_file *" + name
        + "_find(const char *name); /* NULL when there is none */\n\n";
}

// Names compare as strcmp compares them: std::char_traits<char> compares
// bytes as unsigned char.
std::string tableAccessors(const std::string &table, size_t count)
{
    std::string text = std::string("\n") + kCpp17
        + "inline @T@_file::range @T@_file::all() noexcept\n"
          "{\n"
          "\treturn range{@T@, @T@ + @COUNT@};\n"
          "}\n"
          "\n"
          "/* The file of this name; nullptr when there is none. */\n"
          "inline const @T@_file *@T@_find(std::string_view name) noexcept\n"
          "{\n"
          "\tconst @T@_file *low = @T@;\n"
          "\tconst @T@_file *high = @T@ + @COUNT@;\n"
          "\twhile (low < high) {\n"
          "\t\tconst @T@_file *middle = low + (high - low) / 2;\n"
          "\t\tconst int order = std::string_view(middle->name).compare(name);\n"
          "\t\tif (order == 0)\n"
          "\t\t\treturn middle;\n"
          "\t\tif (order < 0)\n"
          "\t\t\tlow = middle + 1;\n"
          "\t\telse\n"
          "\t\t\thigh = middle;\n"
          "\t}\n"
          "\treturn nullptr;\n"
          "}\n"
          "#endif\n";
    replaceAll(text, "@T@", table);
    replaceAll(text, "@COUNT@", std::to_string(count));
    return text;
}

// The function's own names all start with the table's name ("@T@"), so
// none of them hides the table or NULL. It compares bytes itself instead of
// calling strcmp: <string.h> would declare names (index, strlen, bzero)
// that a table could not then take.
std::string tableDefinition(const std::string &table, const std::vector<TableEntry> &entries, bool declareArrays)
{
    std::string arrays;
    std::string rows;
    for (const TableEntry *entry : tableOrder(entries)) {
        const TableEntry &file = *entry;
        const std::string &identifier = file.identifier;
        if (declareArrays)
            arrays += "extern const unsigned char " + identifier + "[];\n";
        rows += "\t{\"" + cStringContent(file.name) + "\", " + identifier + ", " + std::to_string(file.size) + ", "
            + std::to_string(file.originalSize) + ", "
            + (file.encoding.empty() ? std::string("NULL") : '"' + cStringContent(file.encoding) + '"') + ", \""
            + cStringContent(file.mediaType) + "\", \"" + cStringContent(file.etag) + "\"},\n";
    }
    // C has no empty arrays: an empty table holds one entry, which the count
    // leaves out.
    if (entries.empty())
        rows = "\t{NULL, NULL, 0, 0, NULL, NULL, NULL},\n";

    std::string text = tableIncludes() + std::string(
        "#ifdef __cplusplus\n"
        "extern \"C\" {\n"
        "#endif\n"
        "\n"
        "@STRUCT@"
        "@ARRAYS@"
        "extern const struct @T@_file @T@[];\n"
        "const struct @T@_file *@T@_find(const char *name);\n"
        "\n"
        "const struct @T@_file @T@[] = {\n"
        "@ROWS@"
        "};\n"
        "\n"
        "const struct @T@_file *@T@_find(const char *@T@_key)\n"
        "{\n"
        "\tsize_t @T@_low = 0;\n"
        "\tsize_t @T@_high = @COUNT@;\n"
        "\tif (@T@_key == NULL)\n"
        "\t\treturn NULL;\n"
        "\twhile (@T@_low < @T@_high) {\n"
        "\t\tsize_t @T@_middle = @T@_low + (@T@_high - @T@_low) / 2;\n"
        "\t\tconst unsigned char *@T@_a = (const unsigned char *)@T@_key;\n"
        "\t\tconst unsigned char *@T@_b = (const unsigned char *)@T@[@T@_middle].name;\n"
        "\t\tint @T@_order;\n"
        "\t\twhile (*@T@_a != 0 && *@T@_a == *@T@_b) {\n"
        "\t\t\t++@T@_a;\n"
        "\t\t\t++@T@_b;\n"
        "\t\t}\n"
        "\t\t@T@_order = (int)*@T@_a - (int)*@T@_b;\n"
        "\t\tif (@T@_order == 0)\n"
        "\t\t\treturn &@T@[@T@_middle];\n"
        "\t\tif (@T@_order < 0)\n"
        "\t\t\t@T@_high = @T@_middle;\n"
        "\t\telse\n"
        "\t\t\t@T@_low = @T@_middle + 1;\n"
        "\t}\n"
        "\treturn NULL;\n"
        "}\n"
        "\n"
        "#ifdef __cplusplus\n"
        "}\n"
        "#endif\n");
    replaceAll(text, "@STRUCT@", structDefinition(table));
    replaceAll(text, "@T@", table);
    replaceAll(text, "@COUNT@", std::to_string(entries.size()));
    // Last: the names and identifiers are the users', and may hold anything.
    replaceAll(text, "@ARRAYS@", arrays);
    replaceAll(text, "@ROWS@", rows);
    return text;
}

} // namespace marovex
