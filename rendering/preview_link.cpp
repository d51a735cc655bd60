// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/preview_link.h"

#include "rendering/document_conversion.h"
#include "rendering/preview_page.h"
#include "rendering/preview_pane.h"

#include <QFileInfo>
#include <QScopedValueRollback>

#include <utility>

PreviewLink::PreviewLink(QTextDocument *document, ScrolledText *text, PreviewPane *pane, QObject *parent)
    : QObject(parent)
    , _conversion(new DocumentConversion(document))
    , _text(text)
    , _pane(pane)
{
    _pane->report_scrolling([this](const BlockPlace &place) { on_preview_scrolled(place); });
    connect(_conversion, &DocumentConversion::whole_converted, this, &PreviewLink::whole_converted);
}

std::optional<HtmlBody> PreviewLink::convert()
{
    return _conversion->convert();
}

std::optional<HtmlBody> PreviewLink::convert_without_waiting()
{
    return _conversion->convert_without_waiting();
}

bool PreviewLink::converting() const
{
    return _conversion->converting();
}

const QList<OutlineHeading> &PreviewLink::headings() const
{
    return _conversion->headings();
}

void PreviewLink::set_document_file(const std::optional<QString> &document_file)
{
    _document_folder = document_file ? QFileInfo(*document_file).absolutePath() : QString();
}

void PreviewLink::show(const HtmlBody &body)
{
    _pane->set_document_folder(_document_folder);
    _pane->show_page(preview_page(body));
    keep_in_step(body.blocks);
}

void PreviewLink::editor_scrolled()
{
    if (_following_preview)
        return;
    _editor_led = true;
    show_editor_place();
}

void PreviewLink::show_editor_place()
{
    _place = place_of_editor_top();
    _pane->show_place(_place);
}

// An editing area scrolled to its end shows the end of the text, and the preview shows the end
// of the page: the two seldom end on the same block, and a reader there wants to see the last one.
BlockPlace PreviewLink::place_of_editor_top() const
{
    const int lines = _text->line_count();
    return place_of_line(_blocks, _text->at_end() ? lines : _text->top_line(), lines);
}

void PreviewLink::on_preview_scrolled(const BlockPlace &place)
{
    _place = place;
    _editor_led = false;
    const QScopedValueRollback following(_following_preview, true);
    _text->set_top_line(line_of_place(_blocks, place, _text->line_count()));
}

// A scroll of the editing area since the last page was mapped through that page's blocks, which
// no longer hold the text it scrolled over (a paste at the end scrolls it into lines the page
// has not got): it is mapped again through the new ones. Otherwise the editing area keeps the
// number of its top line when lines change above it, and so does the place: in the new page's
// blocks it is where that line now stands. That keeps a place that the preview led to as finely
// as the preview gave it.
void PreviewLink::keep_in_step(const QList<BodyBlock> &blocks)
{
    const double line = line_of_place(_blocks, _place, _lines);
    const bool at_end = _lines > 0 && line >= _lines;
    _blocks = blocks;
    _lines = _text->line_count();
    if (std::exchange(_editor_led, false))
        _place = place_of_editor_top();
    else
        _place = place_of_line(_blocks, at_end ? _lines : line, _lines);
    _pane->show_place(_place);
}
