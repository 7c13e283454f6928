/*
 * Runs one conversion at a time on a worker thread and reports back by signals. start() resets the
 * last run's results, then the worker gathers the inputs and converts them, sharing atomic
 * counters and a cancel flag with the outside. Its other results are plain members, which the
 * handler of the thread's finished signal passes on after clearing m_thread.
 */
#include "BackgroundConversion.h"

#include "EngineQt.h"

#include <QThread>

BackgroundConversion::BackgroundConversion(QObject *parent)
    : QObject(parent)
{
}

BackgroundConversion::~BackgroundConversion()
{
    // Set before the wait, which would otherwise block until the whole conversion had run.
    cancel();
    if (m_thread)
        m_thread->wait();
    // Non-null here means the finished handler has not run; once it has, deleteLater() owns the
    // deletion.
    delete m_thread;
}

void BackgroundConversion::start(std::function<Inputs()> gather, const QString &outputPath,
                                 marovex::OutputFormat format)
{
    Q_ASSERT(!isRunning());
    m_cancel = false;
    m_done = 0;
    m_total = 0;
    m_filesDone = 0;
    m_filesTotal = 0;
    m_clash = {};
    m_converted = false;
    m_reason = {};
    m_summary = {};
    m_cancelled = false;
    m_waited = false;
    m_failedInput = -1;

    // The thread writes m_converted, m_cancelled, m_reason, m_summary,
    // m_clash, m_waited and m_failedInput only; they are read once it has
    // finished.
    marovex::Request request;
    request.output = marovex::toPath(outputPath);
    request.format = format;
    m_thread = QThread::create([this, gather = std::move(gather), request] {
        const Inputs inputs = gather();
        marovex::Control control;
        control.cancel = &m_cancel;
        control.progress = [this](std::int64_t done, std::int64_t total) {
            // Total goes first, so a reader that loads done and then total gets a total at least
            // as recent.
            m_total = total;
            m_done = done;
        };
        control.fileDone = [this](int done, int total) {
            m_filesTotal = total;
            m_filesDone = done;
        };
        // Queued to the window's thread, where this object lives.
        control.replacing = [this] { emit replacing(); };
        control.waiting = [this](const std::string &) {
            m_waited = true;
            emit waiting();
        };
        const marovex::Result result = marovex::convertListed(inputs.files, inputs.folders, request, control);
        m_converted = bool(result);
        m_summary = result.summary;
        if (result.clash)
            m_clash = *result.clash;
        if (result.failedInput)
            m_failedInput = *result.failedInput;
        if (result.error) {
            m_reason = result.error->message;
            m_cancelled = result.error->kind == marovex::ErrorKind::Cancelled;
        }
    });
    connect(m_thread, &QThread::finished, this, [this] {
        m_thread->deleteLater();
        // Cleared before the signal, so a slot sees isRunning() false and can start the next run.
        m_thread = nullptr;
        emit finished(m_converted, m_cancelled, marovex::translated(m_reason));
    });
    m_thread->start();
}

void BackgroundConversion::cancel()
{
    m_cancel = true;
}
