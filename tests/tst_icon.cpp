/*
 * Checks the icon artwork in the source tree by parsing its bytes directly, without an image
 * plugin. The Windows icon, the resource script and the desktop PNG files each have a test, and
 * both image tests take the size and depth from describe(). A file that cannot be opened reads as
 * empty, so it surfaces as a failed check further on.
 */
#include <QFile>
#include <QtEndian>
#include <QtTest>

namespace {

const QString resources = QStringLiteral(MAROVEX_SOURCE_DIR "/resources/");
const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Precondition for this and le32(): the bytes read from at onwards lie inside data.
quint16 le16(const QByteArray &data, int at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 le32(const QByteArray &data, int at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

struct Image
{
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};

// Reads the size and depth an icon image really has, from its PNG header or
// its bitmap header (whose height counts the colour and mask halves).
Image describe(const QByteArray &data)
{
    // 26 bytes reach just past the colour type: width sits at 16, height at 20, depth at 24 and
    // colour type at 25.
    if (data.startsWith(pngSignature) && data.size() >= 26 && data.mid(12, 4) == "IHDR") {
        const auto width = qFromBigEndian<quint32>(data.constData() + 16);
        const auto height = qFromBigEndian<quint32>(data.constData() + 20);
        const int depth = quint8(data.at(24));
        const int colourType = quint8(data.at(25));
        // Type 6 is RGBA and type 2 is RGB, so 8-bit RGBA gives 8 * 4 = 32 bits; other types count
        // as one channel.
        const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : 1;
        return {int(width), int(height), depth * channels};
    }
    // A 16-pixel icon stores a height of 32 here, and 32 / 2 = 16.
    if (data.size() >= 40 && le32(data, 0) == 40)
        return {int(le32(data, 4)), int(le32(data, 8)) / 2, le16(data, 14)};
    return {};
}

} // namespace

class TestIcon : public QObject
{
    Q_OBJECT

private slots:
    void windowsIcon();
    void resourceScriptNamesTheIcon();
    void desktopIcons_data();
    void desktopIcons();
};

void TestIcon::windowsIcon()
{
    const QByteArray ico = readAll(resources + QStringLiteral("Marovex.ico"));
    QVERIFY(ico.size() > 6);
    QCOMPARE(le16(ico, 0), quint16(0));
    QCOMPARE(le16(ico, 2), quint16(1));
    QCOMPARE(le16(ico, 4), quint16(6));

    const QList<int> sizes = {16, 32, 48, 64, 128, 256};
    for (int i = 0; i < sizes.size(); ++i) {
        // A 6-byte header precedes the 16-byte entries: the 48-pixel one (i = 2) starts at 38.
        const int entry = 6 + 16 * i;
        const int size = sizes.at(i);
        // Each side is stored in one byte, where 256 does not fit and is written as 0.
        const int stored = size == 256 ? 0 : size;
        QCOMPARE(int(quint8(ico.at(entry))), stored);
        QCOMPARE(int(quint8(ico.at(entry + 1))), stored);
        QCOMPARE(le16(ico, entry + 4), quint16(1));
        QCOMPARE(le16(ico, entry + 6), quint16(32));

        const quint32 length = le32(ico, entry + 8);
        const quint32 offset = le32(ico, entry + 12);
        QVERIFY(offset + length <= quint32(ico.size()));
        const Image image = describe(ico.mid(int(offset), int(length)));
        QCOMPARE(image.width, size);
        QCOMPARE(image.height, size);
        QCOMPARE(image.bitsPerPixel, 32);
    }
}

void TestIcon::resourceScriptNamesTheIcon()
{
    const QByteArray script = readAll(resources + QStringLiteral("Marovex.rc"));
    // MultilineOption lets ^ match at the start of a later line of the script too.
    QVERIFY(QRegularExpression(QStringLiteral("^IDI_ICON1\\s+ICON\\b.*\"Marovex\\.ico\""),
                               QRegularExpression::MultilineOption)
                .match(QString::fromUtf8(script))
                .hasMatch());
}

void TestIcon::desktopIcons_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 32, 48, 64, 128, 256})
        QTest::addRow("%dpx", size) << size;
}

void TestIcon::desktopIcons()
{
    QFETCH(int, size);
    // The one arg() replaces both %1 markers, giving 48x48 for 48.
    const QString path = resources + QStringLiteral("icon/hicolor/%1x%1/apps/marovex.png").arg(size);
    const Image image = describe(readAll(path));
    QCOMPARE(image.width, size);
    QCOMPARE(image.height, size);
    QCOMPARE(image.bitsPerPixel, 32);
}

QTEST_APPLESS_MAIN(TestIcon)
#include "tst_icon.moc"
