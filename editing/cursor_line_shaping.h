// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTextCursor>

// Keeps the glyphs of the line (block) that holds the insertion cursor shaped from one layout
// to the next. The plain-text layout drops a line's glyphs as soon as it has laid the line
// out, so after every key the line was shaped again for each question about the cursor's
// place (to keep it in view, to draw it, to blink it), the longer the paragraph the dearer.
// The line left is laid out again at once, which drops what it kept: only one line holds
// its glyphs.
class CursorLineShaping final
{
public:
    // Follows `cursor` (the editing area's) to the line it is in now. The document must have
    // a plain-text layout, which lays out a line without lines when it is next asked about it.
    void follow(const QTextCursor &cursor);

private:
    QTextCursor _line; // at the line that keeps its glyphs; moves with the edits around it
};
