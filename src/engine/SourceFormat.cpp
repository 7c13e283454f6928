#include "SourceFormat.h"

#include "ArrayFormat.h"
#include "CoffFormat.h"
#include "FilePaths.h"
#include "IncbinFormat.h"
#include "StringFormat.h"

std::unique_ptr<SourceFormat> makeSourceFormat(OutputFormat format, bool cppOutput,
                                               const ArrayPlacement &placement, CoffMachine machine)
{
    switch (format) {
    case OutputFormat::Coff:
        return std::make_unique<CoffFormat>(machine, placement);
    case OutputFormat::String:
        return std::make_unique<StringFormat>(cppOutput, placement);
    case OutputFormat::Incbin:
        return std::make_unique<IncbinFormat>(placement);
    case OutputFormat::Array:
        break;
    }
    return std::make_unique<ArrayFormat>(cppOutput, placement);
}

QByteArray arrayDeclarator(const QString &identifier, bool cppOutput, bool placed)
{
    return (cppOutput ? QByteArrayLiteral("extern \"C\" ") : QByteArray())
        + (placed ? QByteArrayLiteral("MAROVEX_PLACE ") : QByteArray())
        + QByteArrayLiteral("const unsigned char ") + identifier.toUtf8() + QByteArrayLiteral("[]");
}

// The alignment comes first: C++ takes alignas only at the start of a
// declaration, and every compiler takes a GNU attribute or __declspec after it.
QByteArray placementMacros(const ArrayPlacement &placement)
{
    if (!placement.isSet())
        return {};
    QByteArray macros;
    if (placement.align > 0) {
        const QByteArray n = QByteArray::number(placement.align);
        macros += "#if defined(__cplusplus) && (__cplusplus >= 201103L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L))\n"
                  "#define MAROVEX_ALIGN alignas(" + n + ")\n"
                  "#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L\n"
                  "#define MAROVEX_ALIGN _Alignas(" + n + ")\n"
                  "#elif defined(_MSC_VER)\n"
                  "#define MAROVEX_ALIGN __declspec(align(" + n + "))\n"
                  "#else\n"
                  "#define MAROVEX_ALIGN __attribute__((aligned(" + n + ")))\n"
                  "#endif\n";
    } else {
        macros += "#define MAROVEX_ALIGN\n";
    }
    if (!placement.section.isEmpty()) {
        const QByteArray &name = placement.section;
        macros += "#if defined(_MSC_VER) && !defined(__GNUC__)\n"
                  "#pragma section(\"" + name + "\", read)\n"
                  "#define MAROVEX_SECTION __declspec(allocate(\"" + name + "\"))\n"
                  "#else\n"
                  "#define MAROVEX_SECTION __attribute__((section(\"" + name + "\")))\n"
                  "#endif\n";
    } else {
        macros += "#define MAROVEX_SECTION\n";
    }
    return macros + "#define MAROVEX_PLACE MAROVEX_ALIGN MAROVEX_SECTION\n\n";
}

bool validAlignment(int n)
{
    return n >= 1 && n <= 4096 && (n & (n - 1)) == 0;
}

bool validSectionName(const QString &name)
{
    for (const QChar c : name) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\') || c.isSpace() || isControl(c))
            return false;
    }
    return !name.isEmpty();
}

QString outputFormatName(OutputFormat format)
{
    switch (format) {
    case OutputFormat::String:
        return QStringLiteral("string");
    case OutputFormat::Incbin:
        return QStringLiteral("incbin");
    case OutputFormat::Coff:
        return QStringLiteral("coff");
    case OutputFormat::Array:
        break;
    }
    return QStringLiteral("array");
}

bool outputFormatFromName(const QString &name, OutputFormat *format)
{
    for (const OutputFormat candidate :
         {OutputFormat::Array, OutputFormat::String, OutputFormat::Incbin, OutputFormat::Coff}) {
        if (name == outputFormatName(candidate)) {
            *format = candidate;
            return true;
        }
    }
    return false;
}

QByteArray cStringContent(const QByteArray &text)
{
    QByteArray escaped;
    escaped.reserve(text.size() + 16);
    for (const char c : text) {
        const uchar byte = uchar(c);
        if (c == '"' || c == '\\' || c == '?') {
            escaped += '\\';
            escaped += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            const char octal[] = {'\\', char('0' + (byte >> 6)), char('0' + ((byte >> 3) & 7)),
                                  char('0' + (byte & 7))};
            escaped.append(octal, 4);
        } else {
            escaped += c;
        }
    }
    return escaped;
}

QString coffMachineName(CoffMachine machine)
{
    switch (machine) {
    case CoffMachine::X86:
        return QStringLiteral("x86");
    case CoffMachine::Arm64:
        return QStringLiteral("arm64");
    case CoffMachine::X64:
        break;
    }
    return QStringLiteral("x64");
}

bool coffMachineFromName(const QString &name, CoffMachine *machine)
{
    for (const CoffMachine candidate : {CoffMachine::X64, CoffMachine::X86, CoffMachine::Arm64}) {
        if (name == coffMachineName(candidate)) {
            *machine = candidate;
            return true;
        }
    }
    return false;
}
