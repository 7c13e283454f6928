#pragma once

// The engine called from tests that hold their paths as QStrings.

#include "Converter.h"
#include "EngineQt.h"
#include "Naming.h"

#include <QString>
#include <QStringList>

// A request's settings besides its inputs and output, and the run's hooks.
struct TestOptions
{
    marovex::OutputFormat format = marovex::OutputFormat::Array;
    marovex::CoffMachine machine = marovex::CoffMachine::X64;
    QString depfilePath; // none when empty
    int align = 0;
    QString section;
    QString table;
    marovex::Control control;
};

inline marovex::Request testRequest(const QStringList &inputs, const QString &output, const TestOptions &options)
{
    marovex::Request request;
    for (const QString &input : inputs)
        request.inputs.push_back(marovex::toPath(input));
    request.output = marovex::toPath(output);
    request.format = options.format;
    request.machine = options.machine;
    if (!options.depfilePath.isEmpty())
        request.depfile = marovex::toPath(options.depfilePath);
    request.align = options.align;
    request.section = options.section.toStdString();
    request.table = options.table.toStdString();
    return request;
}

// Runs the engine; on failure *errorString (when given) gets the message in
// English.
inline marovex::Result convertPaths(const QStringList &inputs, const QString &output,
                                    const TestOptions &options = {}, QString *errorString = nullptr)
{
    marovex::Result result = marovex::convert(testRequest(inputs, output, options), options.control);
    if (result.error && errorString)
        *errorString = QString::fromStdString(result.error->text());
    return result;
}

// Paths and texts between the tests' QStrings and the engine.
inline std::string enginePath(const QString &path)
{
    return marovex::toPath(path);
}

inline QString qtPath(const std::string &path)
{
    return marovex::fromPath(path);
}

inline QString errorText(const marovex::Error &error)
{
    return QString::fromStdString(error.text());
}

// The naming rules on QString paths.
inline QString headerPath(const QString &outputPath)
{
    return qtPath(marovex::headerPath(enginePath(outputPath)));
}

inline QString displayName(const QString &inputPath)
{
    return qtPath(marovex::displayName(enginePath(inputPath)));
}

inline QString arrayIdentifier(const QString &displayName)
{
    return QString::fromStdString(marovex::arrayIdentifier(displayName.toStdString()));
}
