// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "html_view_state.h"

#include "rendering/view_parts.h"

#include <QVariant>

#include <utility>

namespace {

bool patched_as_planned(const QVariant &result, const BlockPatch &patch)
{
    const QVariantList elements = result.toList();
    return elements.size() == 2 && patch.matches(elements[0].toLongLong(), elements[1].toLongLong());
}

// The patch that adds a piece of `count` blocks to a view holding `shown` blocks in parts.
BlockPatch piece_patch(qsizetype shown, qsizetype count)
{
    return {{shown, 0, count}, {}, shown, shown + count, true};
}

} // namespace

HtmlViewState::HtmlViewState(const HtmlViewFacts &facts)
    : _facts(facts)
{
}

ViewActions HtmlViewState::page_given(const PreviewPage &page)
{
    // Of the pages given while the view is busy only the newest waits, with what changed since
    // the one before the first of them.
    _waiting = _waiting ? following_page(*_waiting, page) : page;
    return _work == Work::None ? bring_up_to_date() : ViewActions();
}

ViewActions HtmlViewState::bring_up_to_date()
{
    if (!_waiting)
        return {};
    PreviewPage page = *std::exchange(_waiting, std::nullopt);
    const std::optional<BlockPatch> planned = _shown && _facts.shows_page_url() && !_facts.images_changed()
                                                  ? plan_block_patch(*_shown, page)
                                                  : std::nullopt;
    if (!planned)
        return reload();
    if (planned->run.empty()) {
        _shown = std::move(page);
        return {};
    }
    return patch(*planned, std::move(page));
}

// The patch points into the page's HTML, which moves here with it.
ViewActions HtmlViewState::patch(const BlockPatch &patch, PreviewPage page)
{
    ViewActions actions;
    begin(Work::Patching, actions);
    _patching = std::move(page);
    _patch = patch;
    actions.append(view_action::Patch{_ticket, _patch});
    return actions;
}

// The pieces go to the renderer one after another without waiting for each answer: a round
// trip to it costs more than adding a piece. Each adds its parts only after the blocks that
// the one before it left.
ViewActions HtmlViewState::add_pieces()
{
    ViewActions actions;
    begin(Work::AddingPieces, actions);
    const double width = _facts.layout_width();
    for (qsizetype shown = _pieces->shown; shown < _pieces->page.blocks.size();) {
        qsizetype count = 0;
        QByteArray html = next_parts_html(_pieces->page, shown, width, &count);
        actions.append(view_action::AddPiece{_ticket, shown, count, std::move(html)});
        _pieces->sent.append(count);
        shown += count;
    }
    return actions;
}

ViewActions HtmlViewState::reload()
{
    ViewActions actions;
    begin(Work::Loading, actions);
    _waiting.reset();
    actions.append(view_action::Load{!_facts.shows_page_url()});
    return actions;
}

// Also a load that the engine starts by itself: until it ends, what the document holds is not
// known.
ViewActions HtmlViewState::load_started()
{
    ViewActions actions;
    if (_work != Work::Loading)
        begin(Work::Loading, actions);
    return actions;
}

// Every change of the document gives up the work before it: its answers are stale from here.
void HtmlViewState::begin(Work work, ViewActions &actions)
{
    _work = work;
    ++_ticket;
    actions.append(view_action::PageChanging{});
    if (work == Work::Loading) {
        _shown.reset();
        _pieces.reset();
        _patching = {};
        _patch = {};
    }
}

ViewActions HtmlViewState::load_finished(bool loaded, const PreviewPage &served, qsizetype served_blocks)
{
    if (_work != Work::Loading)
        return {};
    _work = Work::None;
    if (loaded && served_blocks < served.blocks.size())
        _pieces = PiecesLoad{served, served_blocks, {}};
    else if (loaded)
        _shown = served;
    ViewActions actions{view_action::PageSettled{blocks_shown()}};
    actions += _pieces ? add_pieces() : bring_up_to_date();
    return actions;
}

ViewActions HtmlViewState::answered(quint64 ticket, const QVariant &result)
{
    if (ticket != _ticket)
        return {};
    if (_work == Work::Patching) {
        if (!patched_as_planned(result, _patch))
            return reload();
        _shown = std::exchange(_patching, {});
        _patch = {};
        return settle();
    }
    if (_work == Work::AddingPieces && !_pieces->sent.isEmpty()) {
        const qsizetype count = _pieces->sent.takeFirst();
        if (!patched_as_planned(result, piece_patch(_pieces->shown, count)))
            return reload();
        _pieces->shown += count;
        if (_pieces->shown < _pieces->page.blocks.size())
            return {};
        _shown = std::exchange(_pieces, std::nullopt)->page;
        return settle();
    }
    return {};
}

// The work done, the view holds _shown: the newest page given meanwhile comes next.
ViewActions HtmlViewState::settle()
{
    _work = Work::None;
    ViewActions actions{view_action::PageSettled{blocks_shown()}};
    actions += bring_up_to_date();
    return actions;
}

// A load of the newest page starts another renderer.
ViewActions HtmlViewState::renderer_gone()
{
    return reload();
}

QList<BodyBlock> HtmlViewState::blocks_shown() const
{
    if (_pieces)
        return _pieces->page.blocks.first(_pieces->shown);
    return _shown ? _shown->blocks : QList<BodyBlock>();
}

bool HtmlViewState::page_known() const
{
    return _shown || _pieces;
}

bool HtmlViewState::idle() const
{
    return _work == Work::None && !_waiting;
}
