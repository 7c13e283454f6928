#include "FocusMarker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

FocusMarker::FocusMarker(QWidget *painted, QWidget *focused, std::function<bool()> shown)
    : QObject(painted)
    , m_painted(painted)
    , m_focused(focused)
    , m_shown(std::move(shown))
{
    painted->installEventFilter(this);
    if (focused != painted)
        focused->installEventFilter(this);
}

bool FocusMarker::eventFilter(QObject *watched, QEvent *event)
{
    // The painted widget is repainted when the focus comes or goes.
    if (watched == m_focused && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        if (m_painted)
            m_painted->update();
        return false;
    }
    if (watched != m_painted || event->type() != QEvent::Paint || m_painting || !m_focused
        || !m_focused->hasFocus() || (m_shown && !m_shown()))
        return false;

    // The widget draws itself first, in this same paint event, so the
    // rectangle lands on top of what it drew.
    m_painting = true;
    QCoreApplication::sendEvent(m_painted, event);
    m_painting = false;

    QStyleOptionFocusRect option;
    option.initFrom(m_painted);
    option.rect = m_painted->rect().adjusted(3, 3, -3, -3);
    option.backgroundColor = m_painted->palette().color(m_painted->backgroundRole());
    QPainter painter(m_painted);
    m_painted->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, m_painted);
    return true;
}
