#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// Answers the modal dialogs a test provokes, as a user would, while a slot
// waits in the dialog's own event loop. Each expected dialog gets a handler,
// used in order. A dialog of another type, one nobody expected, or one still
// open after the timeout is rejected and noted in problems(), so a wrong or
// missing dialog fails the test instead of hanging it.
class ModalDriver : public QObject
{
    Q_OBJECT

public:
    explicit ModalDriver(int timeoutMs = 5000);

    template <typename Dialog>
    void expect(std::function<void(Dialog *)> handler)
    {
        m_handlers.append([this, handler](QWidget *widget) {
            if (auto *dialog = qobject_cast<Dialog *>(widget)) {
                handler(dialog);
                return;
            }
            m_problems << QStringLiteral("expected a %1, got a %2")
                              .arg(QLatin1String(Dialog::staticMetaObject.className()),
                                   QLatin1String(widget->metaObject()->className()));
        });
    }

    // Empty when every expected dialog came, in order, and nothing else did.
    QStringList problems() const;
    int dialogsSeen() const { return m_seen; }
    // Expected dialogs that have not come yet.
    int pending() const { return m_handlers.size(); }

private:
    void poll();
    // A dialog shown again after it finished is a new one to handle.
    void currentFinished() { m_current = nullptr; }
    void dismiss(QWidget *widget);

    QTimer m_timer;
    QElapsedTimer m_openFor;
    QPointer<QWidget> m_current;
    QList<std::function<void(QWidget *)>> m_handlers;
    QStringList m_problems;
    int m_timeoutMs;
    int m_seen = 0;
};
