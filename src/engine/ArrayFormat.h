#pragma once

#include <QByteArray>
#include <QString>

// The generated source's array definitions: each input becomes a braced list
// of "0xHH," literals, twenty to a line, closed by the zero byte "0x00".
// The formatter is a plain table look-up and one store per byte; feed it
// whole chunks.
class ArrayFormat
{
public:
    // A C++ source defines its arrays extern "C", so they link with the
    // header's declarations on every ABI; a C source keeps the plain form.
    explicit ArrayFormat(bool cppOutput);

    // The definition up to its first literal.
    QByteArray opener(const QString &identifier) const;

    // Formats count bytes of the current array into out and returns the end
    // of what it wrote. Lines break after every 20th byte of the array, also
    // across calls. out needs room for formattedCapacity(count) bytes.
    char *format(const uchar *bytes, qint64 count, char *out);
    static qint64 formattedCapacity(qint64 count);

    // The zero byte and the end of the definition; the next format() call
    // starts a new array.
    QByteArray closer();

private:
    const bool m_cppOutput;
    int m_column = 0;
};
