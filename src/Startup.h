#pragma once

#include <QString>

class Marovex;
class QApplication;

// The application name, which is also the main window's title.
QString applicationName();

// Where Qt's own translations are installed.
QString qtTranslationsFolder();

// Desktop integration, once the application object exists: the window icon
// (from the icon theme when installed, else the copy built into the
// program), the desktop file name that matches windows to marovex.desktop,
// and Qt's own Chinese translation, so the framework's dialogs speak the
// language of the captions. Carries on without a translation it cannot find.
void prepareApplication(QApplication &app);

// Gives the window the application name as its title and shows it at the
// size its form sets. The application name must already be set.
void showMainWindow(Marovex &window);
