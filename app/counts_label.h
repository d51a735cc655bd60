// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLabel>

class DocumentCounts;
class QPlainTextEdit;

// The status bar's counts: the insertion cursor's line and column, then the counts of the
// whole text or, while there is one, of the selection. It follows every edit and cursor move
// at once, from the counts kept line by line.
class CountsLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CountsLabel)

public:
    CountsLabel(QPlainTextEdit *editor, QWidget *parent);

private:
    void schedule_update();
    void show_counts();

    QPlainTextEdit *_editor;
    DocumentCounts *_counts;
    bool _update_posted = false;
    qsizetype _longest = 0; // the longest text shown, which the label's width fits
};
