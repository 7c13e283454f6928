#include "Startup.h"

#include "Marovex.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <QWindow>

// Outside any namespace, as Q_INIT_RESOURCE requires: the icons are built
// into this static library, which nothing else would make the linker keep.
static void initResources()
{
    Q_INIT_RESOURCE(marovex);
    Q_INIT_RESOURCE(translations);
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

void prepareHighDpi()
{
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
#endif
}

namespace {

// Loads <name>_<language> from folder and installs it; carries on without a
// translation it cannot find.
void installTranslation(QApplication &app, const QLocale &locale, const QString &name, const QString &folder)
{
    auto *translator = new QTranslator(&app);
    translator->setObjectName(QStringLiteral("marovexTranslation"));
    if (translator->load(locale, name, QStringLiteral("_"), folder))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

bool speaksChinese(const QLocale &system)
{
    return system.language() == QLocale::Chinese || system.language() == QLocale::C;
}

} // namespace

void setUpLanguage(QApplication &app, const QLocale &system)
{
    for (QTranslator *earlier : app.findChildren<QTranslator *>(QStringLiteral("marovexTranslation"))) {
        QApplication::removeTranslator(earlier);
        delete earlier;
    }
    const QString translations = QStringLiteral(":/translations");
    if (speaksChinese(system)) {
        // The captions are written in Chinese; numbers, sizes and dates in
        // Qt's dialogs, Qt's own buttons and the engine's reasons follow.
        const QLocale chinese(QLocale::Chinese, QLocale::China);
        QLocale::setDefault(chinese);
        installTranslation(app, chinese, QStringLiteral("qtbase"), qtTranslationsFolder());
        installTranslation(app, chinese, QStringLiteral("marovex_engine"), translations);
        return;
    }
    // The engine's reasons are English already; Qt has English built in.
    const QLocale english =
        system.language() == QLocale::English ? system : QLocale(QLocale::English, QLocale::UnitedStates);
    QLocale::setDefault(english);
    installTranslation(app, english, QStringLiteral("qtbase"), qtTranslationsFolder());
    installTranslation(app, english, QStringLiteral("marovex"), translations);
}

void prepareApplication(QApplication &app, const QLocale &system)
{
    initResources();
    QIcon builtIn;
    for (const int size : {16, 32, 48, 64, 128, 256})
        builtIn.addFile(QStringLiteral(":/icons/%1x%1/marovex.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("marovex"), builtIn));
    QGuiApplication::setDesktopFileName(QStringLiteral("marovex"));
    setUpLanguage(app, system);
}

namespace {

// Room for a window manager's borders and title bar.
constexpr int kFrameAllowance = 16;
constexpr int kTitleAllowance = 48;

// The free area of the screen the widget's window is on, or will be on
// when it has not been shown yet.
QRect availableArea(const QWidget &widget)
{
    const QWindow *handle = widget.window()->windowHandle();
    const QScreen *screen = handle ? handle->screen() : QGuiApplication::screenAt(widget.window()->geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The frame is not known before a window is shown, so room is left for a
// title bar and borders.
QSize roomIn(const QRect &available)
{
    return available.size() - QSize(kFrameAllowance, kTitleAllowance);
}

// On a small or highly scaled screen the form's 600 x 400 can be larger
// than the screen.
void fitToScreen(QWidget &window)
{
    const QRect available = availableArea(window);
    if (available.isEmpty())
        return;
    const QSize fitted = window.size().boundedTo(roomIn(available)).expandedTo(window.minimumSizeHint());
    if (fitted != window.size())
        window.resize(fitted);
    if (!available.contains(window.frameGeometry()))
        window.move(available.topLeft());
}

} // namespace

// A file dialog's own size (about 600 x 415) cuts its columns and sidebar
// on a large screen: it takes half the free width and three fifths of the
// height, as file managers open, never less than its own size.
void fitDialogToScreen(QDialog &dialog, const QWidget &over)
{
    const QRect available = availableArea(over);
    if (available.isEmpty())
        return;
    const QSize comfortable(available.width() / 2, available.height() * 3 / 5);
    dialog.resize(dialog.sizeHint().expandedTo(comfortable).boundedTo(roomIn(available)));
}

void showMainWindow(Marovex &window)
{
    window.setWindowTitle(QCoreApplication::applicationName());
    fitToScreen(window);
    window.show();
}
