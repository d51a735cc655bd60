// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QLabel>
#include <QPointer>

class QLabel;
class QWidget;

// A toolbar button's tooltip: a pale yellow pop-up shown the moment the pointer enters the
// button, 20 pixels right of its left edge and 4 pixels below it, and destroyed when the
// pointer leaves, or is found elsewhere, when the window loses the focus or a dialog opens
// over it. At most one per button; it goes with the button.
class TooltipPopup final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TooltipPopup)

public:
    TooltipPopup(QWidget *button, const QString &text);

    QLabel *shown() const { return _popup; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show_popup();
    void hide_popup();

    QWidget *_button;
    QString _text;
    QPointer<QLabel> _popup; // the slot: empty while no pop-up is shown
};
