// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTextCursor>

#include <vector>

// Keeps the glyphs of the line (block) that holds the insertion cursor, and of the lines just
// before and after it, shaped from one layout to the next. The plain-text layout drops a
// line's glyphs as soon as it has laid the line out or painted it, so after every key the
// line was shaped again for each question about the cursor's place (to keep it in view, to
// draw it, to blink it) and the lines beside it again to repaint the strip of them that the
// cursor's line reaches into: the longer the paragraphs, the dearer. A line that is no longer
// beside the cursor is laid out again at once, which drops what it kept: at most three lines
// hold their glyphs.
class CursorLineShaping final
{
public:
    // Follows `cursor` (the editing area's) to the line it is in now. The document must have
    // a plain-text layout, which lays out a line without lines when it is next asked about it.
    void follow(const QTextCursor &cursor);

private:
    std::vector<QTextCursor> _kept; // at the lines that keep their glyphs; move with the edits
};
