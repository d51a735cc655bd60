// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/document_conversion.h"

#include "editing/editing_text.h"
#include "rendering/markdown.h"

#include <QTextBlock>
#include <QTextDocument>

DocumentConversion::DocumentConversion(QTextDocument *document)
    : QObject(document)
    , _document(document)
    , _edits(new EditedLines(document))
{
}

std::optional<HtmlBody> DocumentConversion::convert()
{
    const MdParseFunction parse = markdown_parse_function();
    if (!parse)
        return std::nullopt;
    const bool changed = _blocks.convert_changes(parse, _document->blockCount(), _edits->take(),
                                                 [this](int first, int last) { return read_lines(first, last); });
    // Debug builds hold every conversion of the changes against a whole one.
    Q_ASSERT(!changed || is_whole_conversion(parse, whole_text(), _blocks.body()));
    if (!changed && !_blocks.convert_whole(parse, whole_text()))
        return std::nullopt;
    return _blocks.body();
}

std::string DocumentConversion::read_lines(int first, int last) const
{
    QString text;
    QTextBlock block = _document->findBlockByNumber(first);
    for (int line = first; block.isValid() && line <= last; ++line, block = block.next()) {
        text += block.text();
        if (block.next().isValid())
            text += u'\n';
    }
    return markdown_utf8(from_editing_text(std::move(text)));
}

std::string DocumentConversion::whole_text() const
{
    return markdown_utf8(from_editing_text(_document->toRawText()));
}
