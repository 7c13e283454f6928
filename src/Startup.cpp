#include "Startup.h"

#include "Marovex.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Outside any namespace, as Q_INIT_RESOURCE requires: the icons are built
// into this static library, which nothing else would make the linker keep.
static void initResources()
{
    Q_INIT_RESOURCE(marovex);
}

QString applicationName()
{
    return QStringLiteral("Marovex v0.2");
}

QString qtTranslationsFolder()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

void prepareApplication(QApplication &app)
{
    initResources();
    QIcon builtIn;
    for (const int size : {16, 32, 48, 64, 128, 256})
        builtIn.addFile(QStringLiteral(":/icons/%1x%1/marovex.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("marovex"), builtIn));
    QGuiApplication::setDesktopFileName(QStringLiteral("marovex"));

    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), qtTranslationsFolder()))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

void showMainWindow(Marovex &window)
{
    window.setWindowTitle(QCoreApplication::applicationName());
    window.show();
}
