// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "preview_scrolling.h"

#include "rendering/view_parts.h"

#include <QPointF>
#include <QPointer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Each block gives one element, except raw HTML, which may give none or several: the blocks
// before the first raw one and after the last are matched exactly, those between
// approximately. Arguments after the script's own: the number of blocks, the first and last
// raw one (the number of blocks and -1 when there is none, and then the page is held in parts).
const QString PAGE_BLOCKS = uR"js(
var parted = firstRaw >= count;
%1
var shift = blockTotal() - count;
function element(block) {
    var i = block < firstRaw ? block : block > lastRaw ? block + shift : Math.min(block, lastRaw + Math.max(shift, 0));
    return blockElement(Math.max(0, Math.min(i, blockTotal() - 1)));
}
function blockOf(i) {
    return i < firstRaw ? i : i > lastRaw + shift ? i - shift : Math.max(firstRaw, Math.min(i, lastRaw));
}
var pageEnd = (document.scrollingElement || document.documentElement).scrollHeight;
)js"_s.arg(view_blocks_script());

// Scrolls the view to a place and gives the offset it reached; with `lines`, it leaves a view
// that stands within one of those lines of the place where it is.
const QString PLACE = uR"js((function (block, after, fraction, lines, count, firstRaw, lastRaw) {
%1
var begin = 0, end = 0;
if (blockTotal() > 0 && block < 0) {
    layOutAround(blockElement(0));
    end = top(blockElement(0));
} else if (blockTotal() > 0) {
    var e = element(block);
    layOutAround(e);
    begin = after ? bottom(e) : top(e);
    end = !after ? bottom(e) : block + 1 < count ? top(element(block + 1)) : pageEnd;
}
var height = Math.max(end - begin, 0), y = begin + fraction * height;
if (!(lines > 0 && Math.abs(y - window.scrollY) <= height / lines))
    window.scrollTo(0, Math.ceil(y)); // a block placed at the top begins there, not a pixel below
return window.scrollY;
}))js"_s.arg(PAGE_BLOCKS);

// The place at the top of the view: [block, after, fraction, offset]. A view scrolled to its
// end stands at the end of the last block's space, the end of the text.
const QString ASK = uR"js((function (count, firstRaw, lastRaw) {
%1
var y = window.scrollY;
function part(begin, end) { return end > begin ? Math.min(Math.max((y - begin) / (end - begin), 0), 1) : 0; }
if (y > 0 && y >= pageEnd - window.innerHeight - 0.5)
    return [count - 1, true, 1, y]; // at the end of the page: the end of the text
var low = lastBlockAbove(y);
if (low < 0)
    return [-1, true, blockTotal() == 0 ? 0 : part(0, top(blockElement(0))), y];
var e = blockElement(low);
if (y < bottom(e))
    return [blockOf(low), false, part(top(e), bottom(e)), y];
return [blockOf(low), true, part(bottom(e), low + 1 < blockTotal() ? top(blockElement(low + 1)) : pageEnd), y];
}))js"_s.arg(PAGE_BLOCKS);

QString blocks_arguments(const QList<BodyBlock> &blocks)
{
    const auto raw = [](const BodyBlock &block) { return block.raw_html; };
    const qsizetype first_raw = std::find_if(blocks.cbegin(), blocks.cend(), raw) - blocks.cbegin();
    const qsizetype last_raw = blocks.crend() - std::find_if(blocks.crbegin(), blocks.crend(), raw) - 1;
    return u"%1, %2, %3"_s.arg(blocks.size()).arg(first_raw).arg(last_raw);
}

bool same_place(const BlockPlace &a, const BlockPlace &b)
{
    return a.block == b.block && a.after == b.after && a.fraction == b.fraction;
}

} // namespace

PreviewScrolling::PreviewScrolling(QWebEnginePage *page, QObject *parent)
    : QObject(parent)
    , _page(page)
    , _blocks(blocks_arguments({}))
{
    connect(page, &QWebEnginePage::scrollPositionChanged, this, &PreviewScrolling::on_scrolled);
}

void PreviewScrolling::show(const BlockPlace &place)
{
    _wanted = place;
    if (!_page_changing && !(_shown && same_place(*_shown, place)))
        this->place(Placing::Exactly);
}

void PreviewScrolling::report_to(std::function<void(const BlockPlace &)> scrolled)
{
    _report = std::move(scrolled);
}

// A reload puts the view back at its offset once the new layout reaches there, so that a long
// page never shows its top in between; that may come after the load has ended.
void PreviewScrolling::page_changing()
{
    _restoring_to = _offset;
    _page_changing = true;
    ++_moves;
}

void PreviewScrolling::page_settled(const QList<BodyBlock> &blocks)
{
    _page_changing = false;
    _blocks = blocks_arguments(blocks);
    if (_wanted)
        place(Placing::WithinALine);
}

void PreviewScrolling::layout_changed()
{
    if (_wanted && !_page_changing)
        place(Placing::Exactly);
}

void PreviewScrolling::place(Placing placing)
{
    if (_placing) {
        _place_again = _place_again == Placing::Exactly ? Placing::Exactly : placing;
        return;
    }
    _placing = true;
    ++_moves;
    _shown = _wanted;
    const int lines = placing == Placing::WithinALine ? _wanted->lines : 0;
    const QString script = PLACE + u"(%1, %2, %3, %4, %5)"_s.arg(_wanted->block)
                                       .arg(_wanted->after ? u"true"_s : u"false"_s)
                                       .arg(_wanted->fraction, 0, 'g', 17)
                                       .arg(lines)
                                       .arg(_blocks);
    _page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                         [self = QPointer(this), renderer = _renderer](const QVariant &scrolled_to) {
                             if (self && self->_renderer == renderer)
                                 self->on_placed(scrolled_to);
                         });
}

void PreviewScrolling::on_placed(const QVariant &scrolled_to)
{
    _placing = false;
    bool valid = false;
    const double y = scrolled_to.toDouble(&valid);
    _placed_at = valid ? std::optional(y) : std::nullopt;
    if (const std::optional<Placing> again = std::exchange(_place_again, std::nullopt))
        place(*again);
}

// A reload follows, and places the view again once it has loaded.
void PreviewScrolling::renderer_gone()
{
    ++_renderer;
    _placing = false;
    _place_again.reset();
    _asking = false;
    _ask_again = false;
}

// The view tells its offset after the script that moved it has answered: until then a scroll
// of its own is still to come.
bool PreviewScrolling::idle() const
{
    return !_placing && !_asking && (!_placed_at || placed_here(_offset));
}

bool PreviewScrolling::placed_here(double y) const
{
    return _placed_at && std::abs(y - *_placed_at) < 1;
}

// The signal comes late, often after the script that scrolled has answered: a position that
// this placed is the view's own.
void PreviewScrolling::on_scrolled(const QPointF &position)
{
    _offset = position.y();
    if (_restoring_to && std::abs(_offset - *_restoring_to) < 1) {
        _restoring_to.reset();
        if (!_page_changing && _wanted)
            place(Placing::WithinALine); // the layout above may have changed since
        return;
    }
    if (!_page_changing)
        _restoring_to.reset(); // the reader scrolled first
    if (!_report || _page_changing || _placing || placed_here(position.y()))
        return;
    ask();
}

void PreviewScrolling::ask()
{
    if (_asking) {
        _ask_again = true;
        return;
    }
    _asking = true;
    _page->runJavaScript(ASK + u"(%1)"_s.arg(_blocks), QWebEngineScript::ApplicationWorld,
                         [self = QPointer(this), asked_at = _moves, renderer = _renderer](const QVariant &answer) {
                             if (self && self->_renderer == renderer)
                                 self->on_answer(answer, asked_at);
                         });
}

void PreviewScrolling::on_answer(const QVariant &answer, quint64 asked_at)
{
    _asking = false;
    const QVariantList values = answer.toList();
    if (asked_at == _moves && !_page_changing && !_placing && values.size() == 4
        && !placed_here(values[3].toDouble())) {
        _placed_at.reset();
        _wanted = BlockPlace{values[0].toLongLong(), values[1].toBool(), values[2].toDouble()};
        _shown = _wanted;
        _report(*_wanted);
    }
    if (std::exchange(_ask_again, false))
        ask();
}
