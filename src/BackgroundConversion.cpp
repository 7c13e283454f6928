#include "BackgroundConversion.h"

#include <QThread>

#include <climits>

BackgroundConversion::BackgroundConversion(QObject *parent)
    : QObject(parent)
{
}

BackgroundConversion::~BackgroundConversion()
{
    cancel();
    wait();
    delete m_thread;
}

void BackgroundConversion::start(const QVector<InputFile> &inputs, const QStringList &folders,
                                 const QString &outputPath, OutputFormat format)
{
    Q_ASSERT(!isRunning());
    m_cancel = false;
    m_done = 0;
    m_total = 0;
    m_filesDone = 0;
    m_filesTotal = 0;
    m_clash = {};
    m_converted = false;
    m_reason.clear();
    m_summary = {};

    // The thread writes m_converted, m_reason, m_summary and m_clash only;
    // they are read once it has finished.
    m_thread = QThread::create([this, inputs, folders, outputPath, format] {
        ConversionOptions options;
        options.format = format;
        options.summary = &m_summary;
        options.clash = &m_clash;
        options.cancel = &m_cancel;
        options.progress = [this](qint64 done, qint64 total) {
            m_total = total;
            m_done = done;
        };
        options.fileDone = [this](int done, int total) {
            m_filesTotal = total;
            m_filesDone = done;
        };
        // Queued to the window's thread, where this object lives.
        options.replacing = [this] { emit replacing(); };
        m_converted = convertFiles(inputs, folders, outputPath, options, &m_reason);
    });
    connect(m_thread, &QThread::finished, this, [this] {
        m_thread->deleteLater();
        m_thread = nullptr;
        emit finished(m_converted, !m_converted && m_cancel, m_reason);
    });
    m_thread->start();
}

void BackgroundConversion::cancel()
{
    m_cancel = true;
}

bool BackgroundConversion::wait(int timeoutMs)
{
    // wait(unsigned long), which Qt 5 before 5.15 has too.
    return !m_thread || m_thread->wait(timeoutMs < 0 ? ULONG_MAX : ulong(timeoutMs));
}
