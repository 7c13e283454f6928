// Times the window on one folder as a user meets it: adding the folder to
// the list, then Start until the success message. While both go on, a timer
// on the window's thread records the longest the window went without
// answering. Prints one line per figure, in seconds and milliseconds.
//
//   marovex_window_bench FOLDER OUTPUT.c [RUNS]

#include "InputList.h"
#include "Marovex.h"
#include "Startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The longest gap between two turns of the event loop, while it is kept.
class StallWatch
{
public:
    StallWatch()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 gap = m_since.restart();
            if (qEnvironmentVariableIsSet("BENCH_STALLS") && gap > 20)
                std::fprintf(stderr, "stall %lld ms ending at %lld ms\n", static_cast<long long>(gap),
                             static_cast<long long>(m_clock.elapsed()));
            m_longest = std::max(m_longest, gap);
        });
    }
    void start()
    {
        m_longest = 0;
        m_since.start();
        m_clock.start();
        m_timer.start();
    }
    qint64 stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_since.elapsed());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// Turns the event loop until done() holds, looking every few milliseconds.
void runUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(5);
    if (!done())
        loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // Offscreen unless a platform is asked for (xcb, to include drawing).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("marovex-bench"));
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER OUTPUT.c [RUNS]\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 3;

    for (int run = 0; run < runs; ++run) {
        Marovex window;
        window.show();
        auto *list = window.findChild<QTreeWidget *>(QStringLiteral("lstFile"));
        auto *inputs = list->findChild<InputList *>();
        window.findChild<QLineEdit *>(QStringLiteral("edtOutput"))->setText(output);

        StallWatch watch;
        QElapsedTimer clock;
        watch.start();
        clock.start();
        inputs->addFolders({folder});
        runUntil([&] { return !inputs->isBusy(); });
        const qint64 addMs = clock.elapsed();
        const qint64 addStall = watch.stop();

        // The success message ends the run; it is closed as soon as it shows.
        bool done = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                done = true;
                box->done(QMessageBox::Ok);
            }
        });
        closer.start(5);
        watch.start();
        clock.start();
        window.findChild<QPushButton *>(QStringLiteral("btnStart"))->click();
        runUntil([&] { return done; });
        const qint64 runMs = clock.elapsed();
        const qint64 runStall = watch.stop();
        std::printf("run %d: %d files; add %.3f s (longest stall %lld ms); start to message %.3f s "
                    "(longest stall %lld ms)\n",
                    run + 1, list->topLevelItemCount(), addMs / 1000.0, static_cast<long long>(addStall),
                    runMs / 1000.0, static_cast<long long>(runStall));
        std::fflush(stdout);
    }
    return 0;
}
