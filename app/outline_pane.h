// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/outline_headings.h"

#include <QFrame>
#include <QList>

class QLabel;
class QListView;
class QModelIndex;
class OutlineModel;

// The document's headings in order, indented by level, with the one whose section is at the
// top of the editing area marked as current; "제목이 없습니다" when there are none. It takes the
// keyboard focus only when clicked.
class OutlinePane final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OutlinePane)

public:
    static constexpr int FIRST_WIDTH = 200; // pixels, taken from the editing area when first shown

    explicit OutlinePane(QWidget *parent = nullptr);

    // The headings of the latest refresh; the list is rebuilt only when they changed.
    void show_headings(const QList<OutlineHeading> &headings);
    // Marks the heading whose section holds this line of the text (counted from 0).
    void mark_line(int line);

    const QList<OutlineHeading> &headings() const;
    // The marked heading's index, -1 when none is marked.
    qsizetype current_heading() const;
    QListView *list() const { return _list; }

Q_SIGNALS:
    // The writer chose a heading (a click, or Return on it): the line it begins on.
    void heading_chosen(int line);

private:
    void choose(const QModelIndex &index);

    OutlineModel *_model = nullptr;
    QListView *_list = nullptr;
    QLabel *_none = nullptr;
    int _marked_line = 0;
};
