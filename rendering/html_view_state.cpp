// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "html_view_state.h"

#include "rendering/view_parts.h"

#include <QVariant>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A bound on the questions about the page's width after the view is shown again; one or two
// are asked where it was measured.
constexpr int WIDTH_QUESTIONS = 100;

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

bool same_place(const BlockPlace &a, const BlockPlace &b)
{
    return a.block == b.block && a.after == b.after && a.fraction == b.fraction;
}

} // namespace

ViewBlocks view_blocks(const QList<BodyBlock> &blocks)
{
    const auto raw = [](const BodyBlock &block) { return block.raw_html; };
    const qsizetype first_raw = std::find_if(blocks.cbegin(), blocks.cend(), raw) - blocks.cbegin();
    const qsizetype last_raw = blocks.crend() - std::find_if(blocks.crbegin(), blocks.crend(), raw) - 1;
    return {blocks.size(), first_raw, last_raw};
}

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
    begin(Work::Patching);
    _patching = std::move(page);
    _patch = patch;
    return {view_action::Patch{_work_ticket, _patch}};
}

// The pieces go to the renderer one after another without waiting for each answer: a round
// trip to it costs more than adding a piece. Each adds its parts only after the blocks that
// the one before it left.
ViewActions HtmlViewState::add_pieces()
{
    ViewActions actions;
    begin(Work::AddingPieces);
    const double width = _facts.layout_width();
    for (qsizetype shown = _pieces->shown; shown < _pieces->page.blocks.size();) {
        qsizetype count = 0;
        QByteArray html = next_parts_html(_pieces->page, shown, width, &count);
        actions.append(view_action::AddPiece{_work_ticket, shown, count, std::move(html)});
        _pieces->sent.append(count);
        shown += count;
    }
    return actions;
}

ViewActions HtmlViewState::reload()
{
    begin(Work::Loading);
    _waiting.reset();
    return {view_action::Load{!_facts.shows_page_url()}};
}

// Also a load that the engine starts by itself: until it ends, what the document holds is not
// known.
ViewActions HtmlViewState::load_started()
{
    if (_work != Work::Loading)
        begin(Work::Loading);
    return {};
}

// Every change of the document gives up the work before it: its answers are stale from here,
// and so are the questions about the reader's place. A reload puts the view back at its offset
// once the new layout reaches there, so that a long page never shows its top in between; that
// may come after the load has ended.
void HtmlViewState::begin(Work work)
{
    _work = work;
    _work_ticket = ++_tickets;
    _restoring_to = _offset;
    ++_moves;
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
    ViewActions actions = page_settled();
    actions += _pieces ? add_pieces() : bring_up_to_date();
    return actions;
}

ViewActions HtmlViewState::answered(quint64 ticket, const QVariant &result)
{
    if (ticket != _work_ticket)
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
    ViewActions actions = page_settled();
    actions += bring_up_to_date();
    return actions;
}

ViewActions HtmlViewState::page_settled()
{
    _blocks = view_blocks(blocks_shown());
    return _wanted ? place(Placing::WithinALine) : ViewActions();
}

// A load of the newest page starts another renderer, and places the view again once it has
// loaded.
ViewActions HtmlViewState::renderer_gone()
{
    _placing.reset();
    _place_again.reset();
    _asking.reset();
    _ask_again = false;
    _width_question.reset();
    return reload();
}

ViewActions HtmlViewState::place_wanted(const BlockPlace &place)
{
    _wanted = place;
    if (_work != Work::None || (_place_shown && same_place(*_place_shown, place)))
        return {};
    return this->place(Placing::Exactly);
}

ViewActions HtmlViewState::place(Placing placing)
{
    if (_placing) {
        _place_again = _place_again == Placing::Exactly ? Placing::Exactly : placing;
        return {};
    }
    ++_moves;
    _place_shown = _wanted;
    _placing = ++_tickets;
    const int lines = placing == Placing::WithinALine ? _wanted->lines : 0;
    return {view_action::Place{*_placing, *_wanted, lines, _blocks}};
}

ViewActions HtmlViewState::placed(quint64 ticket, const QVariant &offset)
{
    if (_placing != ticket)
        return {};
    _placing.reset();
    bool valid = false;
    const double y = offset.toDouble(&valid);
    _placed_at = valid ? std::optional(y) : std::nullopt;
    if (const std::optional<Placing> again = std::exchange(_place_again, std::nullopt))
        return place(*again);
    return {};
}

// The signal comes late, often after the script that scrolled has answered: an offset that a
// placement reached is the view's own.
ViewActions HtmlViewState::scrolled(double offset)
{
    _offset = offset;
    if (_restoring_to && std::abs(offset - *_restoring_to) < 1) {
        _restoring_to.reset();
        // The layout above may have changed since.
        return _work == Work::None && _wanted ? place(Placing::WithinALine) : ViewActions();
    }
    if (_work != Work::None)
        return {};
    _restoring_to.reset(); // the reader scrolled first
    if (_placing || placed_here(offset))
        return {};
    if (!_reporting) {
        _placed_at.reset(); // the view is where the reader put it, which nobody asks
        return {};
    }
    return ask();
}

ViewActions HtmlViewState::ask()
{
    if (_asking) {
        _ask_again = true;
        return {};
    }
    _asking = ++_tickets;
    _asked_at = _moves;
    return {view_action::Ask{*_asking, _blocks}};
}

ViewActions HtmlViewState::asked(quint64 ticket, const QVariant &answer)
{
    if (_asking != ticket)
        return {};
    _asking.reset();
    ViewActions actions;
    const QVariantList values = answer.toList();
    if (_asked_at == _moves && _work == Work::None && !_placing && values.size() == 4
        && !placed_here(values[3].toDouble())) {
        _placed_at.reset();
        _wanted = BlockPlace{values[0].toLongLong(), values[1].toBool(), values[2].toDouble()};
        _place_shown = _wanted;
        actions.append(view_action::Report{*_wanted});
    }
    if (std::exchange(_ask_again, false))
        actions += ask();
    return actions;
}

void HtmlViewState::set_reporting(bool reporting)
{
    _reporting = reporting;
}

ViewActions HtmlViewState::shown_again()
{
    if (!_shown && !_pieces)
        return {};
    _width_questions_left = WIDTH_QUESTIONS;
    return _width_question ? ViewActions() : ask_width();
}

ViewActions HtmlViewState::ask_width()
{
    _width_question = ++_tickets;
    return {view_action::AskWidth{*_width_question}};
}

// Laid out anew, the page has the place wanted go back to where it was asked to be.
ViewActions HtmlViewState::width_answered(quint64 ticket, bool laid_out)
{
    if (_width_question != ticket)
        return {};
    if (!laid_out && _width_questions_left-- > 0)
        return ask_width();
    _width_question.reset();
    return _wanted && _work == Work::None ? place(Placing::Exactly) : ViewActions();
}

bool HtmlViewState::placed_here(double offset) const
{
    return _placed_at && std::abs(offset - *_placed_at) < 1;
}

QList<BodyBlock> HtmlViewState::blocks_shown() const
{
    if (_pieces)
        return _pieces->page.blocks.first(_pieces->shown);
    return _shown ? _shown->blocks : QList<BodyBlock>();
}

bool HtmlViewState::idle() const
{
    return _work == Work::None && !_waiting && !_placing && !_asking && !_width_question
           && (!_placed_at || placed_here(_offset));
}
