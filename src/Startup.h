#pragma once

#include <QString>

class Marovex;
class QApplication;
class QLocale;
class QWidget;

// The application name, which is also the main window's title.
QString applicationName();

// Where Qt's own translations are installed.
QString qtTranslationsFolder();

// Loads <name>_<language> from folder and installs it; carries on without a
// translation it cannot find.
void installTranslation(QApplication &app, const QLocale &locale, const QString &name, const QString &folder);

// Desktop integration, once the application object exists: the window icon
// (from the icon theme when installed, else the copy built into the
// program), the desktop file name that matches windows to marovex.desktop,
// and the language of the captions everywhere: Chinese as the default
// locale, Qt's own Chinese translation for the framework's dialogs, and the
// engine's reasons in Chinese. Carries on without a translation it cannot
// find.
void prepareApplication(QApplication &app);

// Gives the window the application name as its title and shows it at the
// size its form sets, or smaller where the screen's free area is smaller.
// The application name must already be set.
void showMainWindow(Marovex &window);

// Shrinks the window to fit the free area of its screen, and moves it there.
void fitToScreen(QWidget &window);
