// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "preview_scrolling.h"

#include "rendering/view_parts.h"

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

QString blocks_arguments(const ViewBlocks &blocks)
{
    return u"%1, %2, %3"_s.arg(blocks.count).arg(blocks.first_raw).arg(blocks.last_raw);
}

} // namespace

QString place_script(const view_action::Place &place)
{
    return PLACE + u"(%1, %2, %3, %4, %5)"_s.arg(place.place.block)
                       .arg(place.place.after ? u"true"_s : u"false"_s)
                       .arg(place.place.fraction, 0, 'g', 17)
                       .arg(place.lines)
                       .arg(blocks_arguments(place.blocks));
}

QString ask_script(const view_action::Ask &ask)
{
    return ASK + u"(%1)"_s.arg(blocks_arguments(ask.blocks));
}
