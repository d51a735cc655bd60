// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QList>
#include <QPalette>
#include <QString>

// One of the eleven highlighting styles: how its font differs from the editing area's, and
// its colours; an invalid colour is one the style leaves to the styles below it.
struct HighlightStyle {
    QString tag;
    bool own_font = false; // a font of its own, derived from the editing area's
    bool bold = false;
    bool italic = false;
    int size_increase = 0; // in points, at a zoom of 100 %
    QColor foreground;
    QColor background;
    bool underline = false;
};

// The colours of the editing area and of its styles.
struct EditorTheme {
    QColor background;
    QColor text; // also the insertion cursor's
    QColor selection;
    QColor selected_text;
    QColor find_match_foreground; // invalid: the text keeps its colours
    QColor find_match_background;
    QList<HighlightStyle> styles; // the eleven, lowest rank first
};

// The light theme has the colours the editor has always had; in the dark one every text
// colour stands out from the background it can be painted on by at least 4.5:1.
const EditorTheme &editor_theme(bool dark);

// The palette of the whole program in the dark theme: windows, menus, dialogs, the status bar.
QPalette dark_palette();

// WCAG 2's contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white).
double contrast_ratio(const QColor &first, const QColor &second);
