#include "Startup.h"

#include "Marovex.h"

#include <QCoreApplication>

QString applicationName()
{
    return QStringLiteral("Marovex v0.2");
}

void showMainWindow(Marovex &window)
{
    window.setWindowTitle(QCoreApplication::applicationName());
    window.show();
}
