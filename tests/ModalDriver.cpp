/*
 * A 10 ms timer looks for the active modal widget, which works because timers also fire inside a
 * dialog's own event loop. A widget not seen before takes the next handler from the queue; the one
 * in m_current is only timed, until it finishes or is destroyed.
 */
#include "ModalDriver.h"

#include <QApplication>
#include <QDialog>

ModalDriver::ModalDriver(int timeoutMs)
    : m_timeoutMs(timeoutMs)
{
    connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    m_timer.start(10);
}

QStringList ModalDriver::problems() const
{
    QStringList problems = m_problems;
    if (!m_handlers.isEmpty())
        problems << QStringLiteral("%1 expected dialog(s) never came").arg(m_handlers.size());
    return problems;
}

void ModalDriver::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;

    if (modal == m_current) {
        // Handled but still open: the handler could not finish it.
        if (m_openFor.elapsed() > m_timeoutMs) {
            m_problems << QStringLiteral("a %1 stayed open").arg(QLatin1String(modal->metaObject()->className()));
            dismiss(modal);
        }
        return;
    }

    // Set before the handler runs: a handler that spins an event loop lets poll() in again, which
    // must not take this widget for a new one.
    m_current = modal;
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        connect(dialog, &QDialog::finished, this, &ModalDriver::currentFinished, Qt::UniqueConnection);
    m_openFor.start();
    ++m_seen;
    if (m_handlers.isEmpty()) {
        m_problems << QStringLiteral("unexpected %1").arg(QLatin1String(modal->metaObject()->className()));
        dismiss(modal);
        return;
    }
    // The handler leaves the queue before it is called, so a dialog it opens itself gets the next
    // one.
    m_handlers.takeFirst()(modal);
}

void ModalDriver::dismiss(QWidget *widget)
{
    if (auto *dialog = qobject_cast<QDialog *>(widget))
        dialog->reject();
    else
        widget->close();
}
