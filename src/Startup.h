#pragma once

#include <QLocale>
#include <QString>

class Marovex;
class QApplication;
class QDialog;
class QWidget;

// The application name, which is also the main window's title.
QString applicationName();

// Where Qt's own translations are installed.
QString qtTranslationsFolder();

// Before the application object exists: on a scaled screen, Qt 5 scales
// the window as Qt 6 does, and draws icons, message box icons included,
// from pixmaps of the screen's resolution instead of enlarging small ones.
void prepareHighDpi();

// Installs the translations and the default locale for the language the
// window speaks on a system with this locale (replacing those of an earlier
// call). It speaks Chinese, its captions' language, on Chinese systems and
// under the plain C/POSIX locale, and English on every other. In
// Chinese, Qt's Chinese and the engine's reasons in Chinese; in English,
// the captions in English. Windows made afterwards speak it.
void setUpLanguage(QApplication &app, const QLocale &system);

// Desktop integration, once the application object exists: the window icon
// (from the icon theme when installed, else the copy built into the
// program), the desktop file name that matches windows to marovex.desktop,
// and the language (setUpLanguage()). Carries on without a translation it
// cannot find.
void prepareApplication(QApplication &app, const QLocale &system = QLocale::system());

// Sizes a dialog to half the width and three fifths of the height of the
// free area of the screen that over's window is on (a file dialog's own
// size, about 600 x 415, where that is larger), within that area, as the
// main window is fitted; the dialog keeps itself within it when shown.
void fitDialogToScreen(QDialog &dialog, const QWidget &over);

// Gives the window the application name as its title and shows it at the
// size its form sets, or smaller where the screen's free area is smaller.
// The application name must already be set.
void showMainWindow(Marovex &window);
