// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/block_places.h"
#include "rendering/html_body.h"
#include "rendering/outline_headings.h"

#include <QObject>
#include <QString>

#include <optional>

class DocumentConversion;
class PreviewPane;
class QTextDocument;

// The editing area as the preview follows it: its lines and where it is scrolled.
class ScrolledText
{
public:
    virtual ~ScrolledText() = default;
    virtual int line_count() const = 0;
    // The line at the top of the view, with the fraction of it scrolled past.
    virtual double top_line() const = 0;
    virtual bool at_end() const = 0; // scrolled as far down as it goes
    virtual void set_top_line(double line) = 0;
};

// Links a document's text to its preview pane: converts the text, hands the pane its pages and
// keeps both panes at one place in the document's top-level blocks, whichever the reader
// scrolls. A line or a pixel would drift between panes that lay out tables, code and images so
// differently.
class PreviewLink final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewLink)

public:
    // Neither `text` nor `pane` is owned; both outlive the link's use of them.
    PreviewLink(QTextDocument *document, ScrolledText *text, PreviewPane *pane, QObject *parent);

    // The body fragment of the text as it is now, or nothing when the conversion fails.
    std::optional<HtmlBody> convert();
    // As convert(), but a long text converted whole gives nothing at once: see DocumentConversion.
    std::optional<HtmlBody> convert_without_waiting();
    bool converting() const;
    // The headings of the text as last converted.
    const QList<OutlineHeading> &headings() const;
    // The folder of `document_file` is where the next pages find images named by relative paths;
    // an untitled document has none.
    void set_document_file(const std::optional<QString> &document_file);
    // Shows the page of `body`, a conversion of the text as it is now, at the place of the
    // pane that led last.
    void show(const HtmlBody &body);

    // The editing area has scrolled by itself or by the reader: the preview goes to its place.
    void editor_scrolled();
    // The preview goes to the editing area's place, as in the blocks of the last page given.
    void show_editor_place();

Q_SIGNALS:
    // A conversion that convert_without_waiting() left running is done: ask again.
    void whole_converted();

private:
    void on_preview_scrolled(const BlockPlace &place);
    BlockPlace place_of_editor_top() const;
    void keep_in_step(const QList<BodyBlock> &blocks);

    DocumentConversion *_conversion;
    ScrolledText *_text;
    PreviewPane *_pane;
    QString _document_folder;
    QList<BodyBlock> _blocks;      // those of the page the preview was last given
    int _lines = 0;                // the lines of its text
    BlockPlace _place;             // at the top of both panes, in those blocks
    bool _following_preview = false; // the editing area is being scrolled to the preview's place
    bool _editor_led = false;      // the editing area scrolled since the last page was given
};
