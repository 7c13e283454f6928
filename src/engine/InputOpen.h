#pragma once

#include <QFile>
#include <QString>

// Opens an input for reading, unbuffered, only when it is a regular file.
// Nothing blocks on the way: a FIFO or a device put where a file was (after
// the inputs were listed) is refused instead of waited on. Returns false
// with *reason set to the one-line refusal naming the file, in the system's
// words where the system refused.
bool openInputFile(const QString &path, QFile *file, QString *reason);
