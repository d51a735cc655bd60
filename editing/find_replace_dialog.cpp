// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/find_replace_dialog.h"

#include "editing/dialog_layout.h"

#include "editing/editing_area.h"
#include "editing/find_replace.h"
#include "editing/style_layer.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

// Runs literal searches and replacements on an editing area and shows the current match as a style
// range. Finding marks a match and leaves the cursor at its end; replacing one takes its target
// from that mark instead of searching for it, then finds on. Replacing all works on a snapshot of
// the whole text and needs no mark. The mark and the insertion cursor thus carry a search from one
// step to the next, and results go out as status text.
const QString FIND_MATCH = u"find_match"_s;
const QString NOT_FOUND = u"찾을 수 없음"_s;

// Leaves the insertion cursor at `end` with nothing selected, scrolled so that `start` shows.
void place_cursor(EditingArea *editor, qsizetype start, qsizetype end)
{
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(int(start));
    editor->setTextCursor(cursor);
    // Setting the cursor at the start has scrolled it into view. The second move may scroll again
    // when the match is taller or wider than the view, so the vertical position is kept here and
    // put back last.
    const int start_shown = editor->verticalScrollBar()->value();
    cursor.setPosition(int(end));
    editor->setTextCursor(cursor);
    editor->verticalScrollBar()->setValue(start_shown);
}

} // namespace

FindReplaceDialog::FindReplaceDialog(EditingArea *editor, StyleLayer *styles, QWidget *owner)
    : QDialog(owner)
    , _editor(editor)
    , _styles(styles)
{
    setWindowTitle(u"찾기/바꾸기"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    QTextCharFormat mark;
    mark.setBackground(QColor(u"#fff3a1"_s));
    _styles->define_style(FIND_MATCH, mark);
    // Creates the input fields, which are null until then, so the focus can be set only
    // afterwards.
    build_layout();
    _find_text->setFocus();
}

void FindReplaceDialog::build_layout()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    _find_text = new QLineEdit(this);
    _find_text->setObjectName(u"find_text"_s);
    _replacement = new QLineEdit(this);
    _replacement->setObjectName(u"replacement"_s);
    for (QLineEdit *field : {_find_text, _replacement})
        field->setMinimumWidth(width_for_characters(*field, 35));
    _match_case = new QCheckBox(u"대/소문자 구분"_s, this);
    _match_case->setObjectName(u"match_case"_s);

    const Qt::Alignment label_alignment = Qt::AlignRight | Qt::AlignVCenter;
    grid->addLayout(padded_cell(new QLabel(u"찾기:"_s, this), 6, 4, label_alignment), 0, 0);
    // The fields span columns 1 to 3, since the four buttons in the last row take columns 0 to 3.
    grid->addLayout(padded_cell(_find_text, 6, 4), 0, 1, 1, 3);
    grid->addLayout(padded_cell(new QLabel(u"바꾸기:"_s, this), 6, 4, label_alignment), 1, 0);
    grid->addLayout(padded_cell(_replacement, 6, 4), 1, 1, 1, 3);
    grid->addLayout(padded_cell(_match_case, 6, 0, Qt::AlignLeft | Qt::AlignVCenter), 2, 1);

    struct Button {
        QString id;
        QString label;
        void (FindReplaceDialog::*run)();
    };
    const Button buttons[] = {
        {u"find_next"_s, u"다음 찾기"_s, &FindReplaceDialog::find_next},
        {u"replace_one"_s, u"바꾸기"_s, &FindReplaceDialog::replace_one},
        {u"replace_all"_s, u"모두 바꾸기"_s, &FindReplaceDialog::replace_all},
        {u"close"_s, u"닫기"_s, &FindReplaceDialog::close_clearing_marks},
    };
    int column = 0;
    for (const Button &definition : buttons) {
        auto *button = new QPushButton(definition.label, this);
        button->setObjectName(definition.id);
        // Return belongs to the dialog, whichever button has the focus.
        button->setAutoDefault(false);
        // The member functions take no arguments, so the checked flag that clicked carries is
        // dropped.
        connect(button, &QPushButton::clicked, this, definition.run);
        grid->addLayout(padded_cell(button, 4, 8), 3, column++);
    }
}

void FindReplaceDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        find_next();
        break;
    // Handled here because QDialog's own Escape handling would reject the dialog and leave the
    // mark behind.
    case Qt::Key_Escape:
        close_clearing_marks();
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

void FindReplaceDialog::close_clearing_marks()
{
    clear_marks();
    close();
}

void FindReplaceDialog::clear_marks()
{
    _styles->clear_style(FIND_MATCH);
}

void FindReplaceDialog::find_next()
{
    // Comes before the empty check, so an empty find text still removes the old mark, and a failed
    // search leaves none for Replace to act on.
    clear_marks();
    const QString needle = _find_text->text();
    if (needle.isEmpty())
        return;
    const QString text = _editor->text();
    // The leading :: is needed because the member of the same name hides the free function. With
    // "ab" in "ab ab" and the cursor at 0, successive calls mark 0 to 2, then 3 to 5, then 0 to 2
    // again.
    const std::optional<Match> match =
        ::find_next(text, needle, _editor->textCursor().position(), _match_case->isChecked());
    if (!match) {
        Q_EMIT status_reported(NOT_FOUND);
        return;
    }
    _styles->add_range(FIND_MATCH, match->start, match->end);
    place_cursor(_editor, match->start, match->end);
    // Uses the same snapshot as the search, so the offset fits it: a match at offset 5 of
    // "one\ntwo" is reported as 2.1.
    Q_EMIT status_reported(u"발견: "_s + line_column(text, match->start));
}

void FindReplaceDialog::replace_one()
{
    if (_find_text->text().isEmpty())
        return;
    const QList<StyleSpan> marks = _styles->ranges(FIND_MATCH);
    // Without a mark the first press only finds, so the user sees the match before a second press
    // replaces it.
    if (marks.isEmpty()) {
        find_next();
        return;
    }
    // Through a cursor of its own: the insertion cursor, left at the mark's end by Find
    // Next, moves on past the inserted text, where the next search starts.
    QTextCursor marked(_editor->document());
    marked.setPosition(int(marks.first().start));
    marked.setPosition(int(marks.first().end), QTextCursor::KeepAnchor);
    // Replacing "a" by "aa" in "a a" gives "aa a" with the insertion cursor at 2, so the next
    // match is 3 to 4 and not the text just inserted.
    insert_document_text(marked, _replacement->text());
    clear_marks();
    find_next();
}

void FindReplaceDialog::replace_all()
{
    const QString needle = _find_text->text();
    if (needle.isEmpty())
        return;
    const ReplaceAllResult result =
        ::replace_all(_editor->text(), needle, _replacement->text(), _match_case->isChecked());
    // Returns before touching the document, so a search without matches adds no undo step.
    if (result.count == 0) {
        Q_EMIT status_reported(NOT_FOUND);
        return;
    }
    // One deletion and one insertion in a single edit block, so a single undo step. The
    // style ranges, the mark among them, go with the old text, and the insertion cursor
    // ends after the new one.
    QTextCursor whole(_editor->document());
    whole.select(QTextCursor::Document);
    insert_document_text(whole, result.text);
    Q_EMIT all_replaced();
    Q_EMIT status_reported(QString::number(result.count) + u"개 바꿈"_s);
}
