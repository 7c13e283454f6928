#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Draws the style's focus rectangle over a widget that does not show its
// focus by itself: the default button, whose highlighted frame looks the
// same with and without focus, and an empty list, which has no current
// entry to mark. The rectangle is drawn on painted, after its own drawing,
// while focused has the focus and shown() holds.
class FocusMarker : public QObject
{
    Q_OBJECT

public:
    FocusMarker(QWidget *painted, QWidget *focused, std::function<bool()> shown = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_painted;
    QPointer<QWidget> m_focused;
    std::function<bool()> m_shown;
    bool m_painting = false;
};
