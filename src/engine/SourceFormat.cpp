#include "SourceFormat.h"

#include "ArrayFormat.h"
#include "IncbinFormat.h"
#include "StringFormat.h"

std::unique_ptr<SourceFormat> makeSourceFormat(OutputFormat format, bool cppOutput)
{
    switch (format) {
    case OutputFormat::String:
        return std::make_unique<StringFormat>(cppOutput);
    case OutputFormat::Incbin:
        return std::make_unique<IncbinFormat>();
    case OutputFormat::Array:
        break;
    }
    return std::make_unique<ArrayFormat>(cppOutput);
}

QByteArray arrayDeclarator(const QString &identifier, bool cppOutput)
{
    return (cppOutput ? QByteArrayLiteral("extern \"C\" const unsigned char ")
                      : QByteArrayLiteral("const unsigned char "))
        + identifier.toUtf8() + QByteArrayLiteral("[]");
}

QString outputFormatName(OutputFormat format)
{
    switch (format) {
    case OutputFormat::String:
        return QStringLiteral("string");
    case OutputFormat::Incbin:
        return QStringLiteral("incbin");
    case OutputFormat::Array:
        break;
    }
    return QStringLiteral("array");
}

bool outputFormatFromName(const QString &name, OutputFormat *format)
{
    for (const OutputFormat candidate : {OutputFormat::Array, OutputFormat::String, OutputFormat::Incbin}) {
        if (name == outputFormatName(candidate)) {
            *format = candidate;
            return true;
        }
    }
    return false;
}
