#pragma once

#include "Converter.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class QThread;

// Runs one conversion on a thread of its own, so the window stays
// responsive, and lets the window follow its progress and cancel it.
class BackgroundConversion : public QObject
{
    Q_OBJECT

public:
    explicit BackgroundConversion(QObject *parent = nullptr);
    // Cancels a conversion still running and waits for it.
    ~BackgroundConversion() override;

    // What a run converts: the files, in order, and the folders they were
    // found in.
    struct Inputs
    {
        std::vector<marovex::InputFile> files;
        std::vector<std::string> folders;
    };
    // gather() is called first thing on the run's thread, so that working
    // out the inputs of a long list does not hold the window up.
    void start(std::function<Inputs()> gather, const QString &outputPath, marovex::OutputFormat format);
    bool isRunning() const { return m_thread != nullptr; }

    // The conversion stops at its next chunk, or while it syncs or waits
    // for another run's lock, and writes nothing; once replacing() has been
    // emitted it is too late, and the run finishes within moments.
    void cancel();

    // Bytes read so far and the size of all inputs, and the same in files;
    // safe while running. The file total is 0 until the run has begun, the
    // byte total until it has measured its inputs.
    qint64 bytesDone() const { return m_done.load(); }
    qint64 bytesTotal() const { return m_total.load(); }
    int filesDone() const { return m_filesDone.load(); }
    int filesTotal() const { return m_filesTotal.load(); }
    // What the last run wrote, once it has succeeded.
    marovex::Summary summary() const { return m_summary; }
    // The two inputs, by position, that would have had one name, when that
    // is why the last run failed.
    marovex::NameClash clash() const { return m_clash; }
    // The input, by position, that the last run failed on, or -1.
    int failedInput() const { return m_failedInput; }
    // Whether the last run had to wait for another run's files to be
    // written before it wrote its own; read once it has finished.
    bool waited() const { return m_waited; }

signals:
    // The run waits for another run writing to the same folder (another
    // window, marovexc, a build); replacing() follows once it may write.
    void waiting();
    // The files are about to be replaced: from now on Cancel has no effect.
    void replacing();
    // reason is the engine's one-line reason, translated, when converted
    // is false.
    void finished(bool converted, bool cancelled, const QString &reason);

private:
    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel{false};
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
    std::atomic<int> m_filesDone{0};
    std::atomic<int> m_filesTotal{0};
    bool m_converted = false;
    marovex::Message m_reason;
    marovex::Summary m_summary;
    marovex::NameClash m_clash;
    bool m_cancelled = false;
    bool m_waited = false;
    int m_failedInput = -1;
};
