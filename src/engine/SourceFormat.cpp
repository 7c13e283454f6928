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
