// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/html_body.h"
#include "rendering/page_patch.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <variant>

class QVariant;

// What the HTML view does next, as HtmlViewState decides it; the view performs it.
namespace view_action {
// Load the newest page: as a navigation to the page's URL, which serves its first part alone
// where the page loads in pieces (`fresh`), or as a reload of the URL shown, which serves it
// whole and puts the view back at the reader's offset.
struct Load {
    bool fresh = false;
    friend bool operator==(const Load &, const Load &) = default;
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
// The page's document is about to change, and has changed to hold `blocks`.
struct PageChanging {
    friend bool operator==(const PageChanging &, const PageChanging &) = default;
};
struct PageSettled {
    QList<BodyBlock> blocks;
};
} // namespace view_action

using ViewAction = std::variant<view_action::Load, view_action::Patch, view_action::AddPiece,
                                view_action::PageChanging, view_action::PageSettled>;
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

// The HTML view's work on its page, written down: each handler takes what happened and gives
// what the view must do. One load or patch runs at a time; pages given meanwhile wait, the
// newest only, and are patched in once it is done. A load that the engine starts by itself
// (or a reload) is taken as a load of the newest page published. A large page's first load
// shows its first part and then adds the rest in pieces, all sent at once; pages given
// meanwhile wait until the view holds it whole. Every script is answered with the ticket of
// its action: an answer to work given up (for a newer load, or a renderer gone) is stale and
// ignored. An answer that shows the document is not as planned brings a load.
class HtmlViewState
{
public:
    explicit HtmlViewState(const HtmlViewFacts &facts);

    ViewActions page_given(const PreviewPage &page);
    ViewActions load_started();
    // `served` is the page that the load's request was answered with, of which it held the
    // first `served_blocks` blocks.
    ViewActions load_finished(bool loaded, const PreviewPage &served, qsizetype served_blocks);
    ViewActions answered(quint64 ticket, const QVariant &result);
    // Whatever ran died with the renderer, unanswered.
    ViewActions renderer_gone();

    // What the page's document holds, as far as it is known: nothing during a load.
    QList<BodyBlock> blocks_shown() const;
    // Whether the view knows what its document holds (or part of it).
    bool page_known() const;
    // No load, patch or piece outstanding, and no page waiting.
    bool idle() const;

private:
    enum class Work { None, Loading, Patching, AddingPieces };

    ViewActions bring_up_to_date();
    ViewActions patch(const BlockPatch &patch, PreviewPage page);
    ViewActions add_pieces();
    ViewActions reload();
    ViewActions settle();
    void begin(Work work, ViewActions &actions);

    const HtmlViewFacts &_facts;
    Work _work = Work::None;
    quint64 _ticket = 0; // of the work running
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
};
