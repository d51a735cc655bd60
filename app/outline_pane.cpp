// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/outline_pane.h"

#include <QAbstractListModel>
#include <QLabel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shows a document's headings as an indented list and keeps selected the one that holds a given
// line of the text. show_headings() fills the model, swaps the list for a label when there are no
// headings, and then marks again the line last given to mark_line(). Clicks and activations go
// through choose(), which sends out the heading's line; marking from code changes only the
// selection and does not emit heading_chosen().
constexpr int LEVEL_ROLE = Qt::UserRole;
constexpr int INDENT_PER_LEVEL = 12; // pixels
const QString NO_HEADINGS = u"제목이 없습니다"_s;

// Indents each item by its heading's level; the text itself stays the heading's, for the
// screen reader as for the eye.
class IndentingDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem indented = option;
        // setLeft() keeps the right edge, so a deeper heading gets less width and is elided
        // sooner.
        indented.rect.setLeft(option.rect.left() + indent(index));
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(indent(index), 0);
    }

private:
    // Level 1 gives 0, level 3 gives (3 - 1) * 12 = 24 pixels.
    static int indent(const QModelIndex &index) { return (index.data(LEVEL_ROLE).toInt() - 1) * INDENT_PER_LEVEL; }
};

} // namespace

// One flat row per heading, in the same order, so a row number is also an index into `headings`.
// Change the list through replace(): writing to it directly would leave the view with stale rows.
class OutlineModel final : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    QList<OutlineHeading> headings;

    void replace(const QList<OutlineHeading> &replacement)
    {
        // The reset also clears the view's selection, so the caller has to mark the heading again.
        beginResetModel();
        headings = replacement;
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // Only the invisible root has rows; a heading has no children.
        return parent.isValid() ? 0 : int(headings.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= headings.size())
            return {};
        const OutlineHeading &heading = headings.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return heading.text;
        case LEVEL_ROLE:
            return heading.level;
        default:
            return {};
        }
    }
};

OutlinePane::OutlinePane(QWidget *parent)
    : QFrame(parent)
    , _model(new OutlineModel(this))
    , _list(new QListView(this))
    , _none(new QLabel(NO_HEADINGS, this))
{
    setObjectName(u"outline"_s);
    setAccessibleName(u"개요"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _list->setObjectName(u"outline_list"_s);
    _list->setModel(_model);
    _list->setItemDelegate(new IndentingDelegate(_list));
    _list->setUniformItemSizes(true); // ten thousand headings lay out at once
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _list->setSelectionMode(QAbstractItemView::SingleSelection);
    _list->setFocusPolicy(Qt::ClickFocus);
    _list->setTextElideMode(Qt::ElideRight);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _none->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    _none->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(_list);
    layout->addWidget(_none);
    // Starts in the state for no headings, because a first call of show_headings() with an empty
    // list returns before it sets the visibility.
    _list->hide();
    connect(_list, &QAbstractItemView::clicked, this, &OutlinePane::choose);
    connect(_list, &QAbstractItemView::activated, this, &OutlinePane::choose);
}

void OutlinePane::show_headings(const QList<OutlineHeading> &headings)
{
    // Leaving before the reset keeps the selection and the scroll position.
    if (headings == _model->headings)
        return;
    _model->replace(headings);
    _list->setVisible(!headings.isEmpty());
    _none->setVisible(headings.isEmpty());
    // Hidden, it stays in what assistive technologies read: it says nothing then.
    _none->setText(headings.isEmpty() ? NO_HEADINGS : QString());
    mark_line(_marked_line);
}

void OutlinePane::mark_line(int line)
{
    // Stored before any early return, since show_headings() looks this line up again in the next
    // list.
    _marked_line = line;
    const qsizetype marked = heading_holding_line(_model->headings, line);
    // While the line stays within one section the list is not scrolled, so a position the user
    // scrolled to is kept.
    if (marked == current_heading())
        return;
    if (marked < 0) {
        _list->selectionModel()->clear();
        return;
    }
    const QModelIndex index = _model->index(int(marked));
    _list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    _list->scrollTo(index);
}

const QList<OutlineHeading> &OutlinePane::headings() const
{
    return _model->headings;
}

qsizetype OutlinePane::current_heading() const
{
    // The selection is the only record of the marked heading, so a click on another row changes
    // this result too, until mark_line() selects again.
    const QModelIndexList selected = _list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void OutlinePane::choose(const QModelIndex &index)
{
    if (index.isValid())
        Q_EMIT heading_chosen(_model->headings.at(index.row()).line);
}
