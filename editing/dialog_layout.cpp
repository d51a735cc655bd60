// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/dialog_layout.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

// Gives dialogs a margin-keeping cell around a widget, and a line edit's width worked out from a
// digit count with the field's own font and style; the cell's layout has no parent until the
// caller adds it to another.
QLayout *padded_cell(QWidget *widget, int horizontal, int vertical, Qt::Alignment alignment)
{
    auto *cell = new QHBoxLayout;
    cell->setContentsMargins(horizontal, vertical, horizontal, vertical);
    cell->addWidget(widget, 0, alignment | Qt::AlignVCenter);
    return cell;
}

int width_for_characters(const QLineEdit &field, int characters)
{
    constexpr int text_margin = 2; // QLineEdit's own space on each side of its text
    QStyleOptionFrame option;
    option.initFrom(&field);
    // initFrom leaves the line width at 0, and the style counts it on both sides of the text. Ten
    // digits of 7 pixels ask for 10 * 7 + 2 * 2 = 74 pixels before the frame.
    option.lineWidth = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field);
    const QFontMetrics metrics = field.fontMetrics();
    const QSize text(metrics.horizontalAdvance(QString(characters, u'0')) + 2 * text_margin, metrics.height());
    return field.style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, &field).width();
}
