// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/changed_blocks.h"
#include "rendering/outline_headings.h"

#include <QFutureWatcher>
#include <QObject>

#include <optional>
#include <string>

class QTextDocument;

// The HTML body fragment of an editing area's document, its text as the writer has it (see
// editing_text.h). Each conversion converts only the top-level blocks that the edits since the
// last one changed, and the whole text when that cannot be shown to give the same fragment.
// Lives as long as the document, whose child it is.
class DocumentConversion final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentConversion)

public:
    explicit DocumentConversion(QTextDocument *document);

    // The fragment of the text as it is now, or nothing when the parser is missing or fails.
    std::optional<HtmlBody> convert();
    // The headings of the fragment last converted.
    const QList<OutlineHeading> &headings() const { return _outline.headings(); }

    // As convert(), but a whole conversion of a long text (the first one of a document, and every
    // one that the changed blocks cannot give) is made on another thread, from the text as it is
    // now: then nothing is given, `converting()` holds, and `whole_converted` says when to ask
    // again. The edits made meanwhile are converted then, from the whole conversion.
    std::optional<HtmlBody> convert_without_waiting();
    bool converting() const { return _whole != nullptr; }

Q_SIGNALS:
    // A whole conversion started by convert_without_waiting() is done (and did not fail).
    void whole_converted();

private:
    bool convert_changes(MdParseFunction parse);
    void start_whole_conversion(MdParseFunction parse, std::string markdown);
    void take_whole_conversion();
    void give_up_whole_conversion();
    const HtmlBody &outlined();
    std::string read_lines(int first, int last) const;
    std::string whole_text() const;

    QTextDocument *_document;
    EditedLines *_edits;
    ChangedBlocks _blocks;
    // The whole conversion under way on another thread, a child; null once taken in or given up
    // (what it brings then is dropped: it reads only its own copy of the text).
    QFutureWatcher<WholeConversion> *_whole = nullptr;
    DocumentOutline _outline;
};
