// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/block_places.h"
#include "rendering/html_body.h"
#include "rendering/page_patch.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <variant>

class QVariant;

// How the scripts over the page's blocks find them: each block gives one element, except raw
// HTML, which may give none or several. `first_raw` and `last_raw` are the first and last
// block of raw HTML; `count` and -1 when there is none (and the page is held in parts).
struct ViewBlocks {
    qsizetype count = 0;
    qsizetype first_raw = 0;
    qsizetype last_raw = -1;
};
ViewBlocks view_blocks(const QList<BodyBlock> &blocks);

// What the HTML view does next, as HtmlViewState decides it; the view performs it.
namespace view_action {
// Load the newest page: as a navigation to the page's URL, which serves its first part alone
// where the page loads in pieces (`fresh`), or as a reload of the URL shown, which serves it
// whole and puts the view back at the reader's offset.
struct Load {
    bool fresh = false;
};
// Run block_patch_script(patch) and answer with its result.
struct Patch {
    quint64 ticket = 0;
    BlockPatch patch; // points into the page that the state holds until the answer
};
// Run parts_append_script(shown, html) and answer with its result.
struct AddPiece {
    quint64 ticket = 0;
    qsizetype shown = 0;
    qsizetype count = 0; // of the blocks that the html holds
    QByteArray html;
};
// Run the placing script for `place` and answer with the offset it reached; with `lines`, it
// leaves a view that stands within one of those lines of the place where it is.
struct Place {
    quint64 ticket = 0;
    BlockPlace place;
    int lines = 0;
    ViewBlocks blocks;
};
// Run the script that finds the place at the top of the view, and answer with what it gives.
struct Ask {
    quint64 ticket = 0;
    ViewBlocks blocks;
};
// Tell that the reader scrolled the view to `place`.
struct Report {
    BlockPlace place;
};
// Answer whether the page is laid out at the view's width.
struct AskWidth {
    quint64 ticket = 0;
};
} // namespace view_action

using ViewAction = std::variant<view_action::Load, view_action::Patch, view_action::AddPiece, view_action::Place,
                                view_action::Ask, view_action::Report, view_action::AskWidth>;
using ViewActions = QList<ViewAction>;

// What the view knows that the state cannot: asked only when a decision needs it.
class HtmlViewFacts
{
public:
    // The view shows the URL of the document's pages (saving into another folder moves it).
    virtual bool shows_page_url() const = 0;
    // An image that the page shows has changed on disk, which only a load brings in.
    virtual bool images_changed() const = 0;
    // The page's width in its CSS pixels.
    virtual double layout_width() const = 0;

protected:
    ~HtmlViewFacts() = default;
};

// The HTML view's work, written down: each handler takes what happened and gives what the
// view must do. Every script is answered with the ticket of its action; an answer to work given
// up (for a newer load, or a renderer gone) is stale and ignored.
//
// The page: one load or patch runs at a time; pages given meanwhile wait, the newest only, and
// are patched in once it is done. A load that the engine starts by itself (or a reload) is
// taken as a load of the newest page published. A large page's first load shows its first part
// and then adds the rest in pieces, all sent at once; pages given meanwhile wait until the view
// holds it whole. An answer that shows the document is not as planned brings a load.
//
// The place: the view keeps the place last wanted at its top. One placing script and one
// question about the reader's place run at a time; steps given meanwhile leave only the newest
// to run next. A place wanted during a load or patch is taken once it is done, and then the
// view moves only where it stands more than a line of the text away from it: typing below the
// top leaves it where it was, to the pixel. Scrolls that the page makes by itself while a load or
// patch runs (and a reload's return to the reader's offset, which may come after it), and those
// of a placement, are not reported: the view tells its offset after the placing script has
// answered, and an offset that a placement reached is the view's own.
class HtmlViewState
{
public:
    explicit HtmlViewState(const HtmlViewFacts &facts);

    ViewActions page_given(const PreviewPage &page);
    ViewActions load_started();
    // `served` is the page that the load's request was answered with, of which it held the
    // first `served_blocks` blocks.
    ViewActions load_finished(bool loaded, const PreviewPage &served, qsizetype served_blocks);
    // The answer of a Patch or an AddPiece.
    ViewActions answered(quint64 ticket, const QVariant &result);
    // Whatever ran died with the renderer, unanswered.
    ViewActions renderer_gone();

    ViewActions place_wanted(const BlockPlace &place);
    // The answer of a Place: the offset the view was put at.
    ViewActions placed(quint64 ticket, const QVariant &offset);
    // The view's offset changed, by the reader or the page.
    ViewActions scrolled(double offset);
    // The answer of an Ask: [block, after, fraction, offset].
    ViewActions asked(quint64 ticket, const QVariant &answer);
    // Whether the reader's scrolls are to be reported at all.
    void set_reporting(bool reporting);
    // Hidden, the view lays the page out without width, and a place shown then ends up far
    // below its block. Shown again, it takes a few turns of the renderer to lay the page out
    // at the view's width: the page is asked until it has it, and the place shown then goes back
    // to where it was wanted.
    ViewActions shown_again();
    // The answer of an AskWidth.
    ViewActions width_answered(quint64 ticket, bool laid_out);

    // What the page's document holds, as far as it is known: nothing during a load.
    QList<BodyBlock> blocks_shown() const;
    // Nothing outstanding: no load, patch, piece, placement, question or page waiting, and the
    // view has told the offset it was last put at.
    bool idle() const;

private:
    enum class Work { None, Loading, Patching, AddingPieces };
    enum class Placing { Exactly, WithinALine };

    ViewActions bring_up_to_date();
    ViewActions patch(const BlockPatch &patch, PreviewPage page);
    ViewActions add_pieces();
    ViewActions reload();
    ViewActions settle();
    ViewActions page_settled();
    void begin(Work work);
    ViewActions place(Placing placing);
    ViewActions ask();
    ViewActions ask_width();
    bool placed_here(double offset) const;

    const HtmlViewFacts &_facts;
    quint64 _tickets = 0; // the last one given

    Work _work = Work::None;
    quint64 _work_ticket = 0;
    std::optional<PreviewPage> _shown; // what the document holds, when known
    std::optional<PreviewPage> _waiting;
    // The running patch and the page it brings.
    PreviewPage _patching;
    BlockPatch _patch;
    // A page whose top the view shows while it adds the rest, how many of its blocks the view
    // holds, and how many each piece sent and not yet answered adds.
    struct PiecesLoad {
        PreviewPage page;
        qsizetype shown = 0;
        QList<qsizetype> sent;
    };
    std::optional<PiecesLoad> _pieces;

    ViewBlocks _blocks; // of the page as it last settled
    std::optional<BlockPlace> _wanted; // where the editing area last wanted the view
    std::optional<BlockPlace> _place_shown; // where the view was put, or found after the reader's scroll
    std::optional<quint64> _placing; // the ticket of the placement running
    std::optional<Placing> _place_again;
    std::optional<double> _placed_at; // the view's offset after the last placement
    double _offset = 0; // as the view last told
    std::optional<double> _restoring_to; // the offset a reload puts the view back at
    bool _reporting = false;
    std::optional<quint64> _asking; // the ticket of the question running
    quint64 _asked_at = 0; // the moves when it was asked
    bool _ask_again = false;
    // Counts placements and changes of the page: an answer asked for before one is stale.
    quint64 _moves = 0;
    std::optional<quint64> _width_question;
    int _width_questions_left = 0;
};
