// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/block_places.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QPointF;
class QVariant;
class QWebEnginePage;

// Scrolls the HTML view to places in the page's blocks, and tells where the reader scrolled it.
// Positions are looked up in the page at each scroll, since its layout changes by itself
// (images load, the view is resized). One script runs at a time each way; steps given
// meanwhile leave only the newest to run next. Scrolls the page makes by itself while a load
// or patch runs (and a reload's return to the reader's offset, which may come later), and
// those that this makes, are not reported. After a load or patch the view
// moves only where it stands more than a line of the text away from the place: typing below the
// top leaves it where it was, to the pixel.
class PreviewScrolling final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewScrolling)

public:
    PreviewScrolling(QWebEnginePage *page, QObject *parent);

    void show(const BlockPlace &place);
    void report_to(std::function<void(const BlockPlace &)> scrolled);
    // Around each load or patch of the page: its blocks as they stand once it is done.
    void page_changing();
    void page_settled(const QList<BodyBlock> &blocks);
    // The page was laid out anew: the place shown goes back to where it was asked to be.
    void layout_changed();
    // The page's renderer died, and with it the scripts running there: their answers never come.
    void renderer_gone();
    // No script of this is running, and the view has told the offset it was last put at.
    bool idle() const;

private:
    enum class Placing { Exactly, WithinALine };

    void place(Placing placing);
    void on_placed(const QVariant &scrolled_to);
    void on_scrolled(const QPointF &position);
    void ask();
    void on_answer(const QVariant &answer, quint64 asked_at);
    bool placed_here(double y) const;

    QWebEnginePage *_page;
    std::function<void(const BlockPlace &)> _report;
    std::optional<BlockPlace> _wanted; // where the editing area last wanted the view
    std::optional<BlockPlace> _shown;  // where the view was put, or found after the reader's scroll
    QString _blocks;                   // the page's blocks as the scripts take them
    bool _page_changing = false;
    bool _placing = false;
    std::optional<Placing> _place_again;
    std::optional<double> _placed_at; // the view's offset after the last placement
    double _offset = 0;               // the view's offset, as it last told
    std::optional<double> _restoring_to; // the offset a reload puts the view back at
    bool _asking = false;
    bool _ask_again = false;
    // Counts placements and changes of the page: an answer asked for before one is stale.
    quint64 _moves = 0;
    quint64 _renderer = 0; // counts the renderers gone: an answer from one of those is not waited for
};
