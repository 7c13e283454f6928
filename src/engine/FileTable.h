#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// The optional lookup table: one entry per embedded file, sorted by name,
// and a function that finds a file by its name, as constant data and plain
// C that needs nothing but strcmp.

// Whether name can name a table: a C identifier (ASCII letters, digits and
// "_", not starting with a digit) that is no keyword of C or C++ and none of
// the names the table's code uses from the C library.
bool validTableName(const QString &name);

// The names a table defines in the generated code besides the arrays': the
// table itself, "<table>_file", "<table>_count" and "<table>_find".
QStringList tableIdentifiers(const QString &table);

struct TableEntry
{
    QString name;       // the file's name as the header's comment gives it
    QString identifier; // its array
    qint64 size = 0;    // its length macro's value
};

// What the header declares, inside its extern "C" block after the arrays.
QByteArray tableDeclarations(const QString &table, int count);

// The table and its lookup function, at the end of the source. The entries
// may come in any order. declareArrays: the arrays are not defined in C
// above the table (incbin) and need declaring.
QByteArray tableDefinition(const QString &table, QVector<TableEntry> entries, bool declareArrays);
