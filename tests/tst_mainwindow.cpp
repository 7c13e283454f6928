/*
 * Compares the main window with tables of its widgets, layouts, spacers and texts, then checks
 * start-up, language, slots and button connections. A new window is built for every test row,
 * after settings and runtime folder have been redirected once. In most tables the row's tag is
 * also the object name to look up, so renaming a row changes what it tests. The application object
 * outlives the windows, so changes to its name, icon or language carry over to later tests unless
 * they are undone.
 */
#include "Marovex.h"
#include "Startup.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpacerItem>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

namespace {

// receivers() is protected; reaching it through a member pointer is the
// well-defined way to ask how many connections a signal has.
struct ReceiverCount : QObject
{
    // Although named through ReceiverCount, which grants the access, receivers belongs to QObject,
    // so the pointer's type is a QObject member pointer and works on an object of any QObject
    // class. The signal has to be given in the form the SIGNAL() macro produces.
    static int of(const QObject *object, const char *signal)
    {
        return (object->*(&ReceiverCount::receivers))(signal);
    }
};

// Where an item sits: the layout holding it and its index there. A layout
// that is a widget's own layout sits in no layout.
struct Placement
{
    QLayout *layout = nullptr;
    int index = -1;
};

// Searches the layouts at every depth below root, comparing each item's widget and nested layout
// with the wanted object. wanted must not be null: an item holding a widget has a null layout()
// and would match it. The default Placement, with a null layout, means the object was not found.
Placement placementOf(QWidget *root, QObject *wanted)
{
    for (QLayout *layout : root->findChildren<QLayout *>()) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (item->widget() == wanted || item->layout() == wanted)
                return {layout, i};
        }
    }
    return {};
}

} // namespace

// Needed for QMargins to be a test data column, and it has to stand at global scope, outside the
// namespace above.
Q_DECLARE_METATYPE(QMargins)

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void widgetTree_data();
    void widgetTree();
    void layoutSettings_data();
    void layoutSettings();
    void spacers_data();
    void spacers();
    void texts_data();
    void texts();
    void creditLabel();
    void fileList();
    void nothingElseInTheWindow();

    void startUp();
    void windowFitsTheScreen();
    void desktopIntegration();
    void languageFollowsTheSystem_data();
    void languageFollowsTheSystem();
    void metaObject();
    void eachButtonHasOneConnection_data();
    void eachButtonHasOneConnection();

private:
    // Owned by the test: init() creates it and cleanup() deletes it around every row, so no row
    // sees what another did to its window.
    Marovex *m_window = nullptr;
    QTemporaryDir m_settings;
    QTemporaryDir m_runtime;
};

// The user's own settings are neither read nor changed.
void TestMainWindow::initTestCase()
{
    QVERIFY(m_settings.isValid());
    // Both formats are redirected, so it does not matter which one a QSettings object uses.
    // Objects that already exist keep their old path, hence the call before the first window.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    // Open windows hold places in the runtime folder: this test's own.
    QVERIFY(m_runtime.isValid());
    // The XDG rules want a runtime folder that its owner alone can use, mode 0700.
    QVERIFY(QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestMainWindow::init()
{
    m_window = new Marovex;
}

void TestMainWindow::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

// The parent widget and the layout are separate columns because a layout is never the parent of a
// widget: btnAddFile sits in horizontalLayout, but its parent is groupBox, the widget that layout
// belongs to.
void TestMainWindow::widgetTree_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentWidget");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("index");

    // Every widget and layout of the form, in creation order. An empty
    // layout column means the object is the parent widget's own layout (or,
    // for centralWidget, the window's central widget).
    QTest::newRow("centralWidget") << "QWidget" << "MarovexClass" << "" << -1;
    QTest::newRow("verticalLayout_3") << "QVBoxLayout" << "centralWidget" << "" << -1;
    QTest::newRow("horizontalLayout_4") << "QHBoxLayout" << "centralWidget" << "verticalLayout_3" << 0;
    QTest::newRow("label_2") << "QLabel" << "centralWidget" << "horizontalLayout_4" << 0;
    QTest::newRow("groupBox") << "QGroupBox" << "centralWidget" << "verticalLayout_3" << 1;
    QTest::newRow("verticalLayout") << "QVBoxLayout" << "groupBox" << "" << -1;
    QTest::newRow("horizontalLayout") << "QHBoxLayout" << "groupBox" << "verticalLayout" << 0;
    QTest::newRow("btnAddFile") << "QPushButton" << "groupBox" << "horizontalLayout" << 0;
    QTest::newRow("btnRemoveFile") << "QPushButton" << "groupBox" << "horizontalLayout" << 1;
    QTest::newRow("lstFile") << "QTreeWidget" << "groupBox" << "verticalLayout" << 1;
    QTest::newRow("groupBox_2") << "QGroupBox" << "centralWidget" << "verticalLayout_3" << 2;
    QTest::newRow("verticalLayout_2") << "QVBoxLayout" << "groupBox_2" << "" << -1;
    QTest::newRow("horizontalLayout_2") << "QHBoxLayout" << "groupBox_2" << "verticalLayout_2" << 0;
    QTest::newRow("label") << "QLabel" << "groupBox_2" << "horizontalLayout_2" << 0;
    QTest::newRow("edtOutput") << "QLineEdit" << "groupBox_2" << "horizontalLayout_2" << 1;
    QTest::newRow("btnBrowse") << "QPushButton" << "groupBox_2" << "horizontalLayout_2" << 2;
    QTest::newRow("horizontalLayout_3") << "QHBoxLayout" << "centralWidget" << "verticalLayout_3" << 3;
    // The format choice, added to the Start row before its spacer.
    QTest::newRow("lblFormat") << "QLabel" << "centralWidget" << "horizontalLayout_3" << 0;
    QTest::newRow("cboFormat") << "QComboBox" << "centralWidget" << "horizontalLayout_3" << 1;
    // Index 2 in this row is the spacer, which spacers_data() covers.
    QTest::newRow("btnStart") << "QPushButton" << "centralWidget" << "horizontalLayout_3" << 3;
}

// Looks up the object named by the row's tag, then checks its exact class, its parent widget and
// its place. A row may name a widget or a layout, nothing else, since the owner is worked out from
// one of those two casts.
void TestMainWindow::widgetTree()
{
    QFETCH(QString, className);
    QFETCH(QString, parentWidget);
    QFETCH(QString, layout);
    QFETCH(int, index);

    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QCOMPARE(m_window->objectName(), QStringLiteral("MarovexClass"));

    QObject *object = m_window->findChild<QObject *>(name);
    QVERIFY2(object, qPrintable(name));
    QCOMPARE(QString::fromLatin1(object->metaObject()->className()), className);

    auto *widget = qobject_cast<QWidget *>(object);
    auto *asLayout = qobject_cast<QLayout *>(object);
    // For a nested layout parentWidget() climbs through the outer layouts to the widget they
    // belong to: horizontalLayout gives groupBox, not verticalLayout.
    QWidget *owner = widget ? widget->parentWidget() : asLayout->parentWidget();
    QVERIFY(owner);
    QCOMPARE(owner->objectName(), parentWidget);

    if (layout.isEmpty()) {
        if (widget)
            QCOMPARE(m_window->centralWidget(), widget);
        else
            QCOMPARE(owner->layout(), asLayout);
        return;
    }
    const Placement placement = placementOf(m_window, object);
    QVERIFY2(placement.layout, "not placed in any layout");
    QCOMPARE(placement.layout->objectName(), layout);
    QCOMPARE(placement.index, index);

    // The cast relies on every layout named in the rows being a box layout. The name comparison
    // above has already established which layout this is.
    auto *box = qobject_cast<QBoxLayout *>(placement.layout);
    QCOMPARE(box->stretch(index), 0);
    QCOMPARE(box->itemAt(index)->alignment(), Qt::Alignment());
}

// The item count includes nested layouts and spacers, not just widgets: horizontalLayout has two
// buttons and a spacer, 3 in all, and horizontalLayout_3 has a label, a combo box, a spacer and a
// button, 4 in all. Adding anything to a row of the window changes its number here.
void TestMainWindow::layoutSettings_data()
{
    QTest::addColumn<int>("itemCount");
    QTest::addColumn<QMargins>("margins");

    // Layouts nested in another layout with unset margins have none.
    QTest::newRow("verticalLayout_3") << 4 << QMargins(11, 11, 11, 11);
    QTest::newRow("horizontalLayout_4") << 1 << QMargins(0, 0, 0, 0);
    QTest::newRow("verticalLayout") << 2 << QMargins(11, 11, 11, 11);
    QTest::newRow("horizontalLayout") << 3 << QMargins(0, 0, 0, 0);
    QTest::newRow("verticalLayout_2") << 1 << QMargins(11, 11, 11, 11);
    QTest::newRow("horizontalLayout_2") << 3 << QMargins(0, 0, 0, 0);
    QTest::newRow("horizontalLayout_3") << 4 << QMargins(0, 0, 0, 0);
}

void TestMainWindow::layoutSettings()
{
    QFETCH(int, itemCount);
    QFETCH(QMargins, margins);

    auto *layout = m_window->findChild<QBoxLayout *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(layout);
    QCOMPARE(layout->spacing(), 6);
    QCOMPARE(layout->contentsMargins(), margins);
    QCOMPARE(layout->count(), itemCount);
}

// Spacer items are not QObjects and cannot be found by name, so each row gives a layout and an
// index, and its tag is no more than a label.
void TestMainWindow::spacers_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("index");

    QTest::newRow("horizontalSpacer") << "horizontalLayout" << 2;
    QTest::newRow("horizontalSpacer_2") << "horizontalLayout_3" << 2;
}

void TestMainWindow::spacers()
{
    QFETCH(QString, layout);
    QFETCH(int, index);

    auto *box = m_window->findChild<QBoxLayout *>(layout);
    QVERIFY(box);
    // spacerItem() is null when the item is a widget or a layout, so the next check fails if
    // something else has moved to this index.
    QSpacerItem *spacer = box->itemAt(index)->spacerItem();
    QVERIFY(spacer);
    QCOMPARE(spacer->sizeHint(), QSize(40, 20));
    // Expanding makes the spacer take up the spare width: it keeps Add and Remove at the left and
    // pushes Start to the right.
    QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(box->stretch(index), 0);
}

// These are the source texts, as shown with no translation loaded or with the language set up for
// the C locale.
void TestMainWindow::texts_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("groupBox") << QStringLiteral("万物");
    // The form's texts, each with its access key, as Qt's own Chinese
    // translations write one.
    QTest::newRow("btnAddFile") << QStringLiteral("添加(&A)");
    QTest::newRow("btnRemoveFile") << QStringLiteral("移除(&R)");
    QTest::newRow("groupBox_2") << QStringLiteral("Char");
    QTest::newRow("label") << QStringLiteral("输出文件(&O)：");
    QTest::newRow("btnBrowse") << QStringLiteral("浏览(&B)...");
    QTest::newRow("btnStart") << QStringLiteral("开始转换(&S)");
    QTest::newRow("lblFormat") << QStringLiteral("格式(&F)：");
}

// A group box keeps its caption in title(), buttons and labels in text(). Whatever is neither a
// group box nor a button has to be a label, as the last cast is not checked.
void TestMainWindow::texts()
{
    QFETCH(QString, text);

    QObject *object = m_window->findChild<QObject *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(object);
    if (auto *box = qobject_cast<QGroupBox *>(object))
        QCOMPARE(box->title(), text);
    else if (auto *button = qobject_cast<QAbstractButton *>(object))
        QCOMPARE(button->text(), text);
    else
        QCOMPARE(qobject_cast<QLabel *>(object)->text(), text);
}

void TestMainWindow::creditLabel()
{
    auto *label = m_window->findChild<QLabel *>(QStringLiteral("label_2"));
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::RichText);
    QVERIFY(label->openExternalLinks());
    QCOMPARE(label->font().pointSize(), 12);

    const QString text = label->text();
    QCOMPARE(text.count(QStringLiteral("<p>")), 1);
    QVERIFY(text.contains(QStringLiteral("Marovex")));
    // Requires a link over https without fixing its address, so the target can change without
    // touching the test.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("<a href=\"https://[^\"]+\">"))));
    QVERIFY(text.contains(QStringLiteral("text-decoration: underline")));
    QVERIFY(text.contains(QStringLiteral("color:#0000ff")));
}

void TestMainWindow::fileList()
{
    auto *list = m_window->findChild<QTreeWidget *>(QStringLiteral("lstFile"));
    QVERIFY(list);
    QCOMPARE(list->indentation(), 0);
    QVERIFY(list->header()->isHidden());
    // The header is hidden but its text is still set and checked.
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("文件路径"));
    QCOMPARE(list->columnCount(), 1);
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    // With sorting off, entries stay in the order they were added.
    QVERIFY(!list->isSortingEnabled());
    QCOMPARE(list->topLevelItemCount(), 0);

    auto *output = m_window->findChild<QLineEdit *>(QStringLiteral("edtOutput"));
    QVERIFY(output);
    QVERIFY(output->text().isEmpty());
    QVERIFY(!output->isReadOnly());
}

void TestMainWindow::nothingElseInTheWindow()
{
    // Searching the children matters here: QMainWindow's menuBar() and statusBar() create the bar
    // when there is none, so asking through them would add what this test rules out.
    QVERIFY(m_window->findChildren<QMenuBar *>().isEmpty());
    QVERIFY(m_window->findChildren<QToolBar *>().isEmpty());
    QVERIFY(m_window->findChildren<QStatusBar *>().isEmpty());

    // Remove waits for an entry to be selected in the empty list.
    const auto buttons = m_window->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 4);
    for (QPushButton *button : buttons) {
        // Compares two truth values: a button must be enabled exactly when it is not
        // btnRemoveFile.
        QVERIFY2(button->isEnabled() == (button->objectName() != QLatin1String("btnRemoveFile")),
                 qPrintable(button->objectName()));
    }
}

// The unqualified applicationName() is the program's own function; its result is set on the
// application while the window is shown.
void TestMainWindow::startUp()
{
    const QString savedName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(applicationName());

    showMainWindow(*m_window);
    // Restored before the checks, because a failing QCOMPARE returns at once and would leave the
    // name set for the tests that follow.
    QCoreApplication::setApplicationName(savedName);

    QCOMPARE(m_window->windowTitle(), QStringLiteral("Marovex v0.2"));
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->size(), QSize(600, 400));
    QVERIFY(!m_window->isMaximized() && !m_window->isMinimized() && !m_window->isFullScreen());
}

// Also run with QT_SCALE_FACTOR=1.5, where 600 x 400 is larger than the
// offscreen screen's 533 x 400.
void TestMainWindow::windowFitsTheScreen()
{
    showMainWindow(*m_window);
    // The frame around the window is known for certain only once the window is on screen, and
    // frameGeometry() below includes it.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(available.contains(m_window->frameGeometry()),
             qPrintable(QStringLiteral("%1x%2 on %3x%4").arg(m_window->frameGeometry().width())
                            .arg(m_window->frameGeometry().height()).arg(available.width()).arg(available.height())));
    // The credits wrap instead of setting the window's minimum width.
    QVERIFY(m_window->findChild<QLabel *>(QStringLiteral("label_2"))->wordWrap());
    QVERIFY(m_window->findChild<QPushButton *>(QStringLiteral("btnStart"))->isVisible());
}

// m_window was built before prepareApplication() runs and has no icon of its own, as the first
// check shows. A widget without one reports the application's icon, so the later checks see the
// change through the same window. The first check therefore needs every earlier test to leave the
// application icon unset.
void TestMainWindow::desktopIntegration()
{
    QVERIFY(m_window->windowIcon().isNull());
    prepareApplication(*qApp, QLocale::c());

    // The built-in copy of the artwork when no icon theme has it.
    QVERIFY(!m_window->windowIcon().isNull());
    QVERIFY(m_window->windowIcon().availableSizes().contains(QSize(256, 256)));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("marovex"));
    // Sizes and dates in Qt's dialogs follow the captions' language.
    QCOMPARE(QLocale().language(), QLocale::Chinese);

    // Comes after the checks that do not need the file, so those still count when the rest is
    // skipped.
    if (!QFile::exists(qtTranslationsFolder() + QStringLiteral("/qtbase_zh_CN.qm")))
        QSKIP("Qt's Chinese translation is not installed");
    // Qt looks up the captions of its standard dialog buttons in this context.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
}

// Chinese, the captions' own language, for Chinese systems and the plain C
// locale; English for every other.
void TestMainWindow::languageFollowsTheSystem_data()
{
    // The texts are compared as one list, so their order must match the order in which
    // languageFollowsTheSystem() collects them.
    QTest::addColumn<QString>("system");
    // Add, Remove, Browse, Start, the format label, the two groups' titles,
    // and the captions of the Add and Browse dialogs.
    QTest::addColumn<QStringList>("texts");

    const QStringList chinese = {"添加(&A)", "移除(&R)", "浏览(&B)...", "开始转换(&S)", "格式(&F)：", "万物", "Char",
                                 "添加万物", "保存Char"};
    const QStringList english = {"&Add", "&Remove", "&Browse...", "&Start", "&Format:", "Files", "Output", "Add files",
                                 "Save C source"};
    QTest::newRow("en_US") << "en_US" << english;
    QTest::newRow("de_DE") << "de_DE" << english;
    QTest::newRow("zh_CN") << "zh_CN" << chinese;
    QTest::newRow("C") << "C" << chinese;
}

// Builds a second window because m_window was already created by init(), before this row's
// language was set. All results are gathered first, then the language is reset, and the
// comparisons come last.
void TestMainWindow::languageFollowsTheSystem()
{
    QFETCH(QString, system);
    QFETCH(QStringList, texts);

    setUpLanguage(*qApp, QLocale(system));
    Marovex window;
    QStringList shown;
    for (const char *name : {"btnAddFile", "btnRemoveFile", "btnBrowse", "btnStart"})
        shown << window.findChild<QPushButton *>(QLatin1String(name))->text();
    shown << window.findChild<QLabel *>(QStringLiteral("lblFormat"))->text();
    for (const char *name : {"groupBox", "groupBox_2"})
        shown << window.findChild<QGroupBox *>(QLatin1String(name))->title();
    // The dialogs are not opened; their captions are looked up in Marovex's own translation
    // context instead.
    shown << Marovex::tr("添加万物") << Marovex::tr("保存Char");
    // Qt's own buttons and the default locale speak the same language.
    const bool chinese = texts.first() == QStringLiteral("添加(&A)");
    // A default-constructed QLocale takes the default locale of this moment, so it has to be
    // created before the reset on the next line.
    const QLocale shownLocale;
    // Has to come before the comparisons: a failed one returns at once, and later tests would run
    // with this row's language.
    setUpLanguage(*qApp, QLocale::c());

    QCOMPARE(shown, texts);
    QCOMPARE(shownLocale.language(), chinese ? QLocale::Chinese : QLocale::English);
}

// Pins down what the class itself adds to QMainWindow: four public slots and no signals,
// properties or class infos. Any new signal, slot or invokable method changes the count and needs
// an entry in the list, in the order moc records them.
void TestMainWindow::metaObject()
{
    const QMetaObject *meta = m_window->metaObject();
    QCOMPARE(meta->className(), "Marovex");
    QCOMPARE(meta->superClass(), &QMainWindow::staticMetaObject);
    // The counts include the base classes; subtracting the offset leaves what Marovex declares
    // itself.
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 0);
    QCOMPARE(meta->classInfoCount() - meta->classInfoOffset(), 0);

    const QByteArrayList expected = {"onBtnAddFileClicked()", "onBtnRemoveFileClicked()",
                                     "onBtnBrowseClicked()", "onBtnStartClicked()"};
    QCOMPARE(meta->methodCount() - meta->methodOffset(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QMetaMethod method = meta->method(meta->methodOffset() + i);
        QCOMPARE(method.methodSignature(), expected.at(i));
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        QCOMPARE(method.access(), QMetaMethod::Public);
        QCOMPARE(method.returnType(), int(QMetaType::Void));
    }
}

void TestMainWindow::eachButtonHasOneConnection_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("add") << "btnAddFile";
    QTest::newRow("remove") << "btnRemoveFile";
    QTest::newRow("browse") << "btnBrowse";
    QTest::newRow("start") << "btnStart";
}

// Two connections to clicked would run the action twice for one click, and none would leave the
// button dead. Nothing may listen to pressed or released, so an action waits for a complete click.
void TestMainWindow::eachButtonHasOneConnection()
{
    QFETCH(QString, button);
    auto *widget = m_window->findChild<QPushButton *>(button);
    QVERIFY(widget);
    QCOMPARE(ReceiverCount::of(widget, SIGNAL(clicked(bool))), 1);
    QCOMPARE(ReceiverCount::of(widget, SIGNAL(pressed())), 0);
    QCOMPARE(ReceiverCount::of(widget, SIGNAL(released())), 0);
}

// Widgets need a QApplication, which this macro creates; it is also the qApp passed to the set-up
// functions above.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
