#include "WindowSettings.h"

#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace {

// Organization and application "Marovex", whatever the version.
std::unique_ptr<QSettings> store()
{
    return std::make_unique<QSettings>(QStringLiteral("Marovex"), QStringLiteral("Marovex"));
}

// Only a value stored as text is taken; anything else reads as empty.
QString text(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    return value.userType() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

WindowSettings WindowSettings::load()
{
    const std::unique_ptr<QSettings> opened = store();
    const QSettings &settings = *opened;
    WindowSettings loaded;
    loaded.outputPath = text(settings, QStringLiteral("output"));
    OutputFormat format;
    if (outputFormatFromName(text(settings, QStringLiteral("format")), &format))
        loaded.format = format;
    const QString folder = text(settings, QStringLiteral("lastFolder"));
    if (QFileInfo(folder).isDir())
        loaded.lastFolder = folder;
    loaded.geometry = settings.value(QStringLiteral("geometry")).toByteArray();
    return loaded;
}

void WindowSettings::save() const
{
    const std::unique_ptr<QSettings> settings = store();
    settings->setValue(QStringLiteral("output"), outputPath);
    settings->setValue(QStringLiteral("format"), outputFormatName(format));
    settings->setValue(QStringLiteral("lastFolder"), lastFolder);
    settings->setValue(QStringLiteral("geometry"), geometry);
}
