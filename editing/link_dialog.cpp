// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/link_dialog.h"

#include "editing/dialog_layout.h"
#include "editing/formatting.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr int FIELD_WIDTH_IN_CHARACTERS = 35;
QLineEdit *make_field(const QString &name, const QString &text, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    // The display text may be a long selection: QLineEdit would cut it at 32767 characters.
    field->setMaxLength(std::numeric_limits<int>::max());
    field->setText(text);
    field->setFixedWidth(width_for_characters(*field, FIELD_WIDTH_IN_CHARACTERS));
    return field;
}

QPushButton *make_button(const QString &name, const QString &label, QWidget *parent)
{
    auto *button = new QPushButton(label, parent);
    button->setObjectName(name);
    // Return belongs to the dialog as a whole, also while a button has the focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

LinkDialog::LinkDialog(const QString &display_text, QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(u"링크 삽입"_s);
    setAttribute(Qt::WA_DeleteOnClose);

    _display_text = make_field(u"display_text"_s, display_text, this);
    _url = make_field(u"url"_s, u"https://"_s, this);
    QPushButton *insert = make_button(u"insert"_s, u"삽입"_s, this);
    QPushButton *cancel = make_button(u"cancel"_s, u"취소"_s, this);
    connect(insert, &QPushButton::clicked, this, &LinkDialog::ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addLayout(padded_cell(new QLabel(u"표시 텍스트:"_s, this), 6, 4, Qt::AlignRight), 0, 0);
    grid->addLayout(padded_cell(_display_text, 6, 4), 0, 1);
    grid->addLayout(padded_cell(new QLabel(u"URL:"_s, this), 6, 4, Qt::AlignRight), 1, 0);
    grid->addLayout(padded_cell(_url, 6, 4), 1, 1);
    grid->addLayout(padded_cell(insert, 6, 8, Qt::AlignHCenter), 2, 0);
    grid->addLayout(padded_cell(cancel, 6, 8, Qt::AlignLeft), 2, 1);
    _message = new QLabel(this);
    _message->setObjectName(u"message"_s);
    _message->setContentsMargins(6, 0, 6, 8);
    _message->hide(); // and then it takes no room
    grid->addWidget(_message, 3, 0, 1, 2, Qt::AlignHCenter);
    grid->setSizeConstraint(QLayout::SetFixedSize); // not resizable

    (display_text.isEmpty() ? _display_text : _url)->setFocus();
}

void LinkDialog::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    // A dialog that shows focuses its field as if by Tab, which selects the field's text;
    // the cursor stays after the text instead, so that typing goes on after "https://".
    if (auto *field = qobject_cast<QLineEdit *>(focusWidget()); visible && field)
        field->deselect();
}

void LinkDialog::ok()
{
    if (names_no_address(_url->text())) {
        _message->setText(u"링크할 주소를 입력하세요."_s);
        _message->show();
        _url->setFocus();
        _url->deselect();
        return;
    }
    Q_EMIT confirmed(_display_text->text(), _url->text());
    accept();
}

void LinkDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ok();
        break;
    case Qt::Key_Escape:
        reject();
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}
