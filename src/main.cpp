/*
 * Sets the application name and high-DPI handling before QApplication exists, then shows the
 * window and returns the event loop's exit code.
 */
#include "Marovex.h"
#include "Startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(applicationName());
    prepareHighDpi();
    QApplication app(argc, argv);
    prepareApplication(app);

    Marovex window;
    showMainWindow(window);

    return app.exec();
}
