#include "WindowSettings.h"

#include <QFileInfo>
#include <QSettings>

namespace {

// Only a value stored as text is taken; anything else reads as empty.
QString text(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    return value.userType() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

WindowSettings WindowSettings::load()
{
    // Organization and application "Marovex", whatever the version.
    const QSettings settings(QStringLiteral("Marovex"), QStringLiteral("Marovex"));
    WindowSettings loaded;
    loaded.outputPath = text(settings, QStringLiteral("output"));
    marovex::OutputFormat format;
    // The window writes sources only; an object file is marovexc's.
    if (marovex::outputFormatFromName(text(settings, QStringLiteral("format")).toStdString(), &format)
        && format != marovex::OutputFormat::Coff)
        loaded.format = format;
    const QString folder = text(settings, QStringLiteral("lastFolder"));
    if (QFileInfo(folder).isDir())
        loaded.lastFolder = folder;
    loaded.geometry = settings.value(QStringLiteral("geometry")).toByteArray();
    return loaded;
}

void WindowSettings::save() const
{
    QSettings settings(QStringLiteral("Marovex"), QStringLiteral("Marovex"));
    settings.setValue(QStringLiteral("output"), outputPath);
    settings.setValue(QStringLiteral("format"), QString::fromStdString(marovex::outputFormatName(format)));
    settings.setValue(QStringLiteral("lastFolder"), lastFolder);
    settings.setValue(QStringLiteral("geometry"), geometry);
}
