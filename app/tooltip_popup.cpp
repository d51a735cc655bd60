// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tooltip_popup.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>

using namespace Qt::StringLiterals;

// Shows a label below a button while the pointer is on it. The event filter sits on the button
// from construction, and show_popup() also puts it on the whole application until hide_popup()
// takes it off again. The button's own events open and close the pop-up; those of other objects
// can only close it.
TooltipPopup::TooltipPopup(QWidget *button, const QString &text)
    : QObject(button)
    , _button(button)
    , _text(text)
{
    button->installEventFilter(this);
}

bool TooltipPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _button) {
        if (event->type() == QEvent::Enter)
            show_popup();
        else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide)
            hide_popup();
        return false;
    }
    // While the pop-up is shown, the whole program is watched: the leave notification does not
    // come when a dialog opened over the button took the pointer, or the window lost it.
    switch (event->type()) {
    case QEvent::WindowDeactivate:
    case QEvent::WindowBlocked:
        // Other windows of the program get these events too; only the button's own window counts.
        if (watched == _button->window())
            hide_popup();
        break;
    case QEvent::ApplicationDeactivate:
        hide_popup();
        break;
    case QEvent::Enter:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        // The pointer's position decides, not the event's receiver, so a key pressed with the
        // pointer still on the button leaves the pop-up open.
        if (!_button->rect().contains(_button->mapFromGlobal(QCursor::pos())))
            hide_popup();
        break;
    default:
        break;
    }
    return false;
}

void TooltipPopup::show_popup()
{
    if (_popup)
        return;
    auto *popup = new QLabel(_text, _button, Qt::ToolTip | Qt::FramelessWindowHint);
    popup->setObjectName(u"tooltip"_s);
    QFont font(u"Malgun Gothic"_s, 9);
    font.setStyleHint(QFont::SansSerif);
    popup->setFont(font);
    popup->setStyleSheet(u"QLabel { background: #ffffe0; color: black; border: 1px solid black; padding: 2px 6px; }"_s);
    popup->adjustSize();
    popup->move(_button->mapToGlobal(QPoint(20, _button->height() + 4)));
    popup->show();
    _popup = popup;
    qApp->installEventFilter(this);
}

void TooltipPopup::hide_popup()
{
    // With both filters on, a Leave arrives twice: the second call finds nothing to hide.
    if (!_popup)
        return;
    qApp->removeEventFilter(this);
    _popup->hide();
    // The event being filtered may be meant for the pop-up itself, so it must outlive this call.
    _popup->deleteLater();
    _popup = nullptr;
}
