// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/document_conversion.h"

#include "editing/editing_text.h"
#include "rendering/markdown.h"

#include <QPromise>
#include <QTextBlock>
#include <QTextDocument>
#include <QThreadPool>

namespace {

// A whole text up to this size converts in a few milliseconds: at once, not on another thread.
constexpr qsizetype CONVERTED_AT_ONCE_BYTES = 256 * 1024;

} // namespace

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
    if (converting()) {
        // The fragment is older than the text that conversion read, and the edits before that
        // are taken: only a whole conversion gives the text as it is now.
        give_up_whole_conversion();
        _edits->take();
    } else if (convert_changes(parse)) {
        return outlined();
    }
    if (!_blocks.convert_whole(parse, whole_text()))
        return std::nullopt;
    return outlined();
}

std::optional<HtmlBody> DocumentConversion::convert_without_waiting()
{
    const MdParseFunction parse = markdown_parse_function();
    if (!parse || converting())
        return std::nullopt;
    if (convert_changes(parse))
        return outlined();
    std::string markdown = whole_text();
    if (qsizetype(markdown.size()) > CONVERTED_AT_ONCE_BYTES) {
        start_whole_conversion(parse, std::move(markdown));
        return std::nullopt;
    }
    if (!_blocks.convert_whole(parse, markdown))
        return std::nullopt;
    return outlined();
}

bool DocumentConversion::convert_changes(MdParseFunction parse)
{
    const bool changed = _blocks.convert_changes(parse, _document->blockCount(), _edits->take(),
                                                 [this](int first, int last) { return read_lines(first, last); });
    // Debug builds hold every conversion of the changes against a whole one.
    Q_ASSERT(!changed || is_whole_conversion(parse, whole_text(), _blocks.body()));
    return changed;
}

// `markdown` is the text as it is now, the edits until now taken: those from here on are the
// changes that the next conversion converts from the whole one.
void DocumentConversion::start_whole_conversion(MdParseFunction parse, std::string markdown)
{
    auto promise = std::make_shared<QPromise<WholeConversion>>();
    _whole = new QFutureWatcher<WholeConversion>(this);
    connect(_whole, &QFutureWatcherBase::finished, this, &DocumentConversion::take_whole_conversion);
    _whole->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, parse, markdown = std::move(markdown)] {
        promise->start();
        promise->addResult(convert_whole_text(parse, markdown));
        promise->finish();
    });
}

void DocumentConversion::take_whole_conversion()
{
    WholeConversion conversion = _whole->future().takeResult();
    give_up_whole_conversion();
    // A failed one is not tried again until the next conversion is asked for.
    if (_blocks.take_whole(std::move(conversion))) {
        outlined();
        Q_EMIT whole_converted();
    }
}

void DocumentConversion::give_up_whole_conversion()
{
    _whole->disconnect(this);
    _whole->deleteLater(); // it may be reporting its end
    _whole = nullptr;
}

// Called once after each change of the fragment, which the outline follows from the one before.
const HtmlBody &DocumentConversion::outlined()
{
    _outline.update(_blocks.body());
    Q_ASSERT(_outline.headings() == outline_headings(_blocks.body()));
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
