#pragma once

#include <QByteArray>
#include <QString>

#include "OutputFormat.h"

// What the window remembers from one start to the next, in QSettings under
// the organization and application "Marovex". The file list is not kept:
// inputs change from use to use. A value that cannot be read or makes no
// sense (an unknown format, a folder that is gone, a geometry Qt does not
// take) comes back as its default, one value at a time.
struct WindowSettings
{
    QString outputPath;
    marovex::OutputFormat format = marovex::OutputFormat::Array;
    QString lastFolder; // where Add or Browse last chose a file
    QByteArray geometry; // QWidget::saveGeometry()

    static WindowSettings load();
    void save() const;
};
