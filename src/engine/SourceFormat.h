#pragma once

#include "Converter.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <memory>

// One way of writing the arrays' definitions into the generated source. The
// header is the same for every format. The conversion asks the format for
// the text before an array, feeds it the input's bytes in whole chunks, and
// asks for the text after it.
class SourceFormat
{
public:
    virtual ~SourceFormat() = default;

    // Called once, before anything is written, with every array to come, in
    // order. A format that lays the output out in advance (an object file)
    // refuses arrays it cannot hold: false, with a one-line reason.
    struct PlannedArray
    {
        QString identifier;
        QString path;
        qint64 size;
    };
    virtual bool plan(const QVector<PlannedArray> &arrays, QString *errorString)
    {
        Q_UNUSED(arrays);
        Q_UNUSED(errorString);
        return true;
    }

    // Whether the output is an object file rather than source: it is written
    // also when there are no arrays, and each array must hold exactly its
    // planned size.
    virtual bool isObjectFile() const { return false; }

    // Text at the top of the source, before the first array.
    virtual QByteArray prologue() const { return {}; }

    // Whether the arrays are C definitions; otherwise (assembly) C code
    // that refers to them needs them declared.
    virtual bool definesArraysInC() const { return true; }

    // Whether opener() writes the size it is given into the output, so the
    // input must hold exactly that many bytes.
    virtual bool sizedInAdvance() const { return false; }

    // The definition of one array up to its first byte. inputPath is the
    // input's canonical path (links resolved) and size its length in bytes
    // when opened.
    virtual QByteArray opener(const QString &identifier, const QString &inputPath, qint64 size) = 0;

    // Formats count bytes of the current array into out and returns the end
    // of what it wrote. out needs room for formattedCapacity(count) bytes.
    virtual char *format(const uchar *bytes, qint64 count, char *out) = 0;
    virtual qint64 formattedCapacity(qint64 count) const = 0;

    // The zero byte and the end of the definition; the next format() call
    // starts a new array.
    virtual QByteArray closer() = 0;

    // What follows the last array.
    virtual QByteArray epilogue() const { return {}; }
};

// Where the arrays go, when asked for: their alignment (0: the compiler's)
// and section (empty: the compiler's).
struct ArrayPlacement
{
    int align = 0;
    QByteArray section;
    bool isSet() const { return align > 0 || !section.isEmpty(); }
};

// cppOutput: whether the source is compiled as C++ (isCppOutput());
// machine: the target of an object file.
std::unique_ptr<SourceFormat> makeSourceFormat(OutputFormat format, bool cppOutput,
                                               const ArrayPlacement &placement = {},
                                               CoffMachine machine = CoffMachine::X64);

// How an array opens: extern "C" in C++, so it links with the header's
// declarations on every ABI; the plain form in C. A placed array opens with
// MAROVEX_PLACE, which placementMacros() defines.
QByteArray arrayDeclarator(const QString &identifier, bool cppOutput, bool placed = false);

// The prologue lines that define MAROVEX_PLACE for C and C++ compilers:
// alignas/_Alignas where the language has them, else __declspec(align) or
// __attribute__((aligned)); __declspec(allocate) with #pragma section for
// MSVC, else __attribute__((section)). Empty when nothing is placed.
QByteArray placementMacros(const ArrayPlacement &placement);

// The #error line that stops a build of a placed source on a target that is
// not Mach-O, whose section is a Mach-O segment,section name.
QByteArray machOSectionRefusal(const QByteArray &section);

// Text as it stands between double quotes: quotes and backslashes escaped,
// control characters as three-digit octal escapes, which C compilers and
// GNU-style assemblers read back alike. cLiteral: for a C string literal in
// any execution character set, "?" (trigraphs) and every byte beyond ASCII
// are escaped too.
QByteArray quotedContent(const QByteArray &text, bool cLiteral);

// The same for a C string literal.
QByteArray cStringContent(const QByteArray &text);
