#include "FileTable.h"

#include "SourceFormat.h"

#include <QPair>

#include <algorithm>
#include <cstring>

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
#include "BuiltinNames.inc"
};

QByteArray structLine(const QByteArray &table)
{
    return "struct " + table + "_file { const char *name; const unsigned char *data; size_t size; };\n";
}

} // namespace

bool validTableName(const QString &name)
{
    if (name.isEmpty() || (name.at(0) >= QLatin1Char('0') && name.at(0) <= QLatin1Char('9')))
        return false;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'))
            return false;
    }
    // Reserved to the implementation in C and C++: "__" anywhere (C++), a
    // leading "_" and capital (__FILE__, _Pragma, _X).
    if (name.contains(QLatin1String("__"))
        || (name.size() > 1 && name.at(0) == QLatin1Char('_') && name.at(1).isUpper()))
        return false;
    const QByteArray latin = name.toLatin1();
    if (std::binary_search(std::begin(kBuiltinNames), std::end(kBuiltinNames), latin.constData(),
                           [](const char *a, const char *b) { return std::strcmp(a, b) < 0; }))
        return false;
    return std::none_of(std::begin(kReservedNames), std::end(kReservedNames),
                        [&](const char *reserved) { return latin == reserved; });
}

QString tableArrayIdentifier(const QString &table, const QString &identifier)
{
    return table + QLatin1Char('_') + identifier;
}

QStringList tableIdentifiers(const QString &table)
{
    return {table, table + QLatin1String("_file"), table + QLatin1String("_count"),
            table + QLatin1String("_find")};
}

QByteArray tableDeclarations(const QString &table, int count)
{
    const QByteArray name = table.toLatin1();
    return structLine(name) + "extern const struct " + name + "_file " + name
        + "[]; /* sorted by name, byte-wise (strcmp) */\n#define " + name + "_count "
        + QByteArray::number(count) + "\nconst struct " + name + "_file *" + name
        + "_find(const char *name); /* NULL when there is none */\n\n";
}

// The function's own names all start with the table's name ("@T@"), so
// none of them hides the table or NULL. It compares bytes itself instead of
// calling strcmp: <string.h> would declare names (index, strlen, bzero)
// that a table could not then take.
QByteArray tableDefinition(const QString &table, QVector<TableEntry> entries, bool declareArrays)
{
    // Names compare as their UTF-8 bytes, as strcmp compares them; each is
    // converted once.
    QVector<QPair<QByteArray, int>> order;
    order.reserve(entries.size());
    for (int i = 0; i < entries.size(); ++i)
        order.append({entries.at(i).name.toUtf8(), i});
    std::sort(order.begin(), order.end());

    QByteArray arrays;
    QByteArray rows;
    for (const auto &entry : std::as_const(order)) {
        const TableEntry &file = entries.at(entry.second);
        const QByteArray identifier = file.identifier.toUtf8();
        if (declareArrays)
            arrays += "extern const unsigned char " + identifier + "[];\n";
        rows += "\t{\"" + cStringContent(entry.first) + "\", " + identifier + ", " + QByteArray::number(file.size)
            + "},\n";
    }
    // C has no empty arrays: an empty table holds one entry, which the count
    // leaves out.
    if (entries.isEmpty())
        rows = "\t{NULL, NULL, 0},\n";

    QByteArray text = QByteArrayLiteral(
        "#include <stddef.h>\n"
        "\n"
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
    const QByteArray name = table.toLatin1();
    text.replace("@STRUCT@", structLine(name));
    text.replace("@T@", name);
    text.replace("@COUNT@", QByteArray::number(entries.size()));
    // Last: the names and identifiers are the users', and may hold anything.
    text.replace("@ARRAYS@", arrays);
    text.replace("@ROWS@", rows);
    return text;
}
