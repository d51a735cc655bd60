// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tooltip_popup.h"

#include <QEvent>
#include <QLabel>

using namespace Qt::StringLiterals;

// Filters the button's events, turning Enter into a new label and Leave into its removal, with
// _popup recording whether one is up.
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
        else if (event->type() == QEvent::Leave)
            hide_popup();
    }
    // False passes the event on, so the button still reacts to the pointer itself.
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
    // A tooltip label is a window of its own, placed in screen coordinates: for a button 30 pixels
    // high, the point mapped is (20, 34).
    popup->move(_button->mapToGlobal(QPoint(20, _button->height() + 4)));
    popup->show();
    _popup = popup;
}

void TooltipPopup::hide_popup()
{
    if (!_popup)
        return;
    _popup->hide();
    _popup->deleteLater();
    // Deletion waits for the event loop, so the pointer is cleared now; otherwise an Enter before
    // then would find it set and show nothing.
    _popup = nullptr;
}
