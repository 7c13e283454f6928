#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// The optional lookup table: one entry per embedded file, sorted by name,
// and a function that finds a file by its name, as constant data and plain
// C that needs nothing but <stddef.h>.

// Whether name can name a table: a C identifier (ASCII letters, digits and
// "_", not starting with a digit) that is no keyword of C or C++, none of
// the names <stddef.h> declares or compilers predefine (linux, unix), no C
// library function that GCC or Clang know as a built-in (index, strlen, log:
// BuiltinNames.inc), and not reserved to the implementation ("__" anywhere,
// "_" and a capital first).
bool validTableName(const QString &name);

// The array of a file found under a folder, in a table: the table's name,
// "_", then its arrayIdentifier(), so that two tables holding equal names
// ("index.html") link into one program. "web" and "css/site.css" give
// "web__css_site_css", which none of the table's own names can be.
QString tableArrayIdentifier(const QString &table, const QString &identifier);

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
