/*
 * Bridges Qt callers to the engine's converter. convertFiles() turns each QString path into engine
 * bytes, runs marovex::convert() on the finished request, and words a failure through
 * translated(). That function walks a Message and its nested arguments recursively, so each
 * argument is translated before it is put into the surrounding sentence.
 */
#include "EngineQt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <vector>

namespace marovex {

std::string toPath(const QString &path)
{
    const QByteArray bytes = QFile::encodeName(QDir::fromNativeSeparators(path));
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QString fromPath(const std::string &path)
{
    return QFile::decodeName(QByteArray(path.data(), int(path.size())));
}

// The places are filled in one pass, as the engine fills them in English.
QString translated(const Message &message)
{
    if (!message.source())
        return QString::fromStdString(message.plain());
    std::vector<std::string> values;
    values.reserve(message.args().size());
    for (const Message &value : message.args())
        values.push_back(translated(value).toStdString());
    // translate() returns the source text itself when no translation is installed, so the places
    // are filled the same way in either case.
    const QString text = QCoreApplication::translate("marovex::EngineText", message.source());
    return QString::fromStdString(fillPlaces(text.toStdString(), values));
}

} // namespace marovex

bool convertFiles(const QStringList &inputs, const QString &outputPath, QString *errorString)
{
    marovex::Request request;
    for (const QString &input : inputs)
        request.inputs.push_back(marovex::toPath(input));
    request.output = marovex::toPath(outputPath);
    const marovex::Result result = marovex::convert(request);
    // errorString is written only on failure; after a success it keeps whatever the caller had in
    // it.
    if (!result && errorString)
        *errorString = marovex::translated(result.error->message);
    return bool(result);
}
