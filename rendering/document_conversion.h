// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/changed_blocks.h"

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

private:
    std::string read_lines(int first, int last) const;
    std::string whole_text() const;

    QTextDocument *_document;
    EditedLines *_edits;
    ChangedBlocks _blocks;
};
