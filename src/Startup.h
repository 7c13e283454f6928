#pragma once

#include <QString>

class Marovex;

// The application name, which is also the main window's title.
QString applicationName();

// Gives the window the application name as its title and shows it at the
// size its form sets. The application name must already be set.
void showMainWindow(Marovex &window);
