// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/view_parts.h"

#include "rendering/preview_page.h"

#include <QByteArrayView>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Two parts stand as far apart as their blocks' margins add up, where two blocks in one flow
// stand as far apart as the larger margin; the view's style takes 1em off each part after the
// first. A paragraph's margins are 1em, and those of lists, quotes and headings at least as
// much: between such a block and a paragraph, the smaller margin is 1em, so the gap is the
// page's own.
constexpr QByteArrayView PARAGRAPH_START = "<p>";
constexpr QByteArrayView PARAGRAPH_END = "</p>\n";
constexpr QByteArrayView SPACED_STARTS[] = {"<p>", "<h", "<ul>", "<ol", "<blockquote>"};
constexpr QByteArrayView SPACED_ENDS[] = {"</p>\n", "</h1>\n", "</h2>\n", "</h3>\n", "</h4>\n", "</h5>\n", "</h6>\n",
                                          "</ul>\n", "</ol>\n", "</blockquote>\n"};

// What the estimate of a part's height takes for an average byte of its HTML (tags, Hangul and
// Latin text together) and for each block (its margin and its last, part-filled line); the
// line height is the page's.
constexpr double PIXELS_PER_BYTE = 6.0;
constexpr double LINE_HEIGHT = 25.6;
constexpr double BLOCK_PIXELS = 16 + LINE_HEIGHT / 2;
constexpr double BODY_PADDING = 32;
constexpr double FALLBACK_WIDTH = 800;

// How near the viewport, in CSS pixels above and below it, a part is refilled, and how far it
// is emptied: a part is some thousands of pixels high, so that the parts on the screen and
// those next to them stay filled while the reader scrolls, and no part is emptied and refilled
// over and over by a reader going up and down.
constexpr int EMPTY_NEAR = 1500;
constexpr int EMPTY_FAR = 4000;

QByteArrayView block_html(const PreviewPage &page, qsizetype index)
{
    const qsizetype start = index == 0 ? 0 : page.blocks[index - 1].end;
    return QByteArrayView(page.body).sliced(start, page.blocks[index].end - start);
}

bool starts_spaced(QByteArrayView html)
{
    return std::any_of(std::begin(SPACED_STARTS), std::end(SPACED_STARTS),
                       [html](QByteArrayView start) { return html.startsWith(start); });
}

bool ends_spaced(QByteArrayView html)
{
    return std::any_of(std::begin(SPACED_ENDS), std::end(SPACED_ENDS),
                       [html](QByteArrayView end) { return html.endsWith(end); });
}

bool is_paragraph(QByteArrayView html)
{
    return html.startsWith(PARAGRAPH_START) && html.endsWith(PARAGRAPH_END);
}

// Whether a part may end before block `index`.
bool part_break_before(const PreviewPage &page, qsizetype index)
{
    const QByteArrayView above = block_html(page, index - 1);
    const QByteArrayView below = block_html(page, index);
    return (is_paragraph(above) && starts_spaced(below)) || (is_paragraph(below) && ends_spaced(above));
}

qsizetype bytes_of(const PreviewPage &page, qsizetype first, qsizetype count)
{
    const qsizetype start = first == 0 ? 0 : page.blocks[first - 1].end;
    return page.blocks[first + count - 1].end - start;
}

// The name of the element that a block's HTML begins with, or nothing.
QByteArrayView element_name(QByteArrayView html)
{
    qsizetype end = 1;
    while (end < html.size() && ((html[end] >= 'a' && html[end] <= 'z') || (html[end] >= '0' && html[end] <= '9')))
        ++end;
    return html.startsWith('<') && end > 1 ? html.sliced(1, end - 1) : QByteArrayView();
}

// Whether HTML can stand in a comment of the page's markup and come out of it unchanged: no
// end of a comment in it, nor a character that the parser changes there and not in text.
bool fits_in_comment(QByteArrayView html)
{
    return !html.contains("-->") && !html.contains("--!>") && !html.contains('\r') && !html.contains('\0');
}

// A part far from the top goes emptied, as the view empties a part far from its viewport
// (view_blocks_script), at its estimated height: only the parts that the reader comes near are
// ever parsed.
void append_part(QByteArray &html, const PreviewPage &page, qsizetype first, qsizetype count, double width, bool empty)
{
    const double line = std::max(width, BODY_PADDING * 2) - BODY_PADDING;
    const QByteArray height = QByteArray::number(
        std::ceil(count * BLOCK_PIXELS + bytes_of(page, first, count) * PIXELS_PER_BYTE / line * LINE_HEIGHT));
    const qsizetype start = first == 0 ? 0 : page.blocks[first - 1].end;
    const QByteArrayView blocks = QByteArrayView(page.body).sliced(start, bytes_of(page, first, count));
    const QByteArrayView first_name = element_name(block_html(page, first));
    const QByteArrayView last_name = element_name(block_html(page, first + count - 1));
    if (empty && !first_name.isEmpty() && !last_name.isEmpty() && fits_in_comment(blocks)) {
        html += "<tv-part class=\"tv-emptied\" data-blocks=\"" + QByteArray::number(count) + "\" data-first=\""
                + first_name + "\" data-last=\"" + last_name + "\" style=\"height: " + height + "px\"><!--";
        html += blocks;
        html += "--></tv-part>";
        return;
    }
    html += "<tv-part style=\"contain-intrinsic-size: auto " + height + "px\">";
    html += blocks;
    html += "</tv-part>";
}

double width_or_fallback(double width)
{
    return width > 0 ? width : FALLBACK_WIDTH;
}

} // namespace

bool is_parted(const PreviewPage &page)
{
    return std::none_of(page.blocks.cbegin(), page.blocks.cend(), [](const BodyBlock &block) { return block.raw_html; });
}

bool loads_in_pieces(const PreviewPage &page)
{
    return is_parted(page) && !page.blocks.isEmpty() && page.blocks.last().end > PIECE_BYTES;
}

qsizetype part_size(const PreviewPage &page, qsizetype first)
{
    const qsizetype count = page.blocks.size();
    qsizetype end = std::min(first + PART_BLOCKS, count);
    while (end < count && !part_break_before(page, end))
        ++end;
    // A last part too small to stand alone goes with the one before it, as a patch would join it.
    if (count - end < PART_BLOCKS / 8)
        end = count;
    return end - first;
}

QByteArray view_page_html(const PreviewPage &page, qsizetype blocks, double width)
{
    if (!is_parted(page))
        return build_preview_page(page);
    QByteArray html;
    html.reserve(preview_page_head().size() + (blocks == 0 ? 0 : page.blocks[blocks - 1].end)
                 + PREVIEW_PAGE_TAIL.size() + blocks / PART_BLOCKS * 64 + 64);
    html += preview_page_head();
    for (qsizetype first = 0; first < blocks;) {
        const qsizetype count = part_size(page, first);
        append_part(html, page, first, count, width_or_fallback(width), first > 0);
        first += count;
    }
    html += PREVIEW_PAGE_TAIL;
    return html;
}

QByteArray next_parts_html(const PreviewPage &page, qsizetype first, double width, qsizetype *count)
{
    QByteArray html;
    qsizetype end = first;
    while (end < page.blocks.size() && (end == first || bytes_of(page, first, end - first) < PIECE_BYTES)) {
        const qsizetype size = part_size(page, end);
        append_part(html, page, end, size, width_or_fallback(width), true);
        end += size;
    }
    *count = end - first;
    return html;
}

// The parts are the children of body; a page not in parts has body as its one part.
//
// A part far from the viewport is emptied: its blocks go, and their HTML waits in a comment, the
// part's one child, with the part held at the height it had (class `tv-emptied`; how many blocks
// it holds and the names of its first and last are in data attributes). A style, layout and paint
// of its blocks then cost nothing, and their HTML costs less than their elements. A part is
// refilled as it comes within EMPTY_NEAR pixels of the viewport, and by every script before it
// touches its blocks; it is emptied once farther than EMPTY_FAR, unless the view placed itself in
// it or it is in the reader's selection. The watchers that do so live in the application's
// world of the document, with it.
const QString &view_blocks_script()
{
    static const QString script = uR"js(
var body = document.body;
var parts = !body ? [] : parted ? body.children : [body];
var partStarts = [], blocksHeld = 0;
function isEmptied(part) { return parted && part.classList.contains('tv-emptied'); }
function blocksOf(part) { return isEmptied(part) ? Number(part.dataset.blocks) : part.childElementCount; }
function firstName(part) { return isEmptied(part) ? part.dataset.first : part.firstElementChild.localName; }
function lastName(part) { return isEmptied(part) ? part.dataset.last : part.lastElementChild.localName; }
function empty(part, height) {
    part.dataset.blocks = part.childElementCount;
    part.dataset.first = part.firstElementChild.localName;
    part.dataset.last = part.lastElementChild.localName;
    part.replaceChildren(document.createComment(part.innerHTML));
    part.style.height = height + 'px';
    part.classList.add('tv-emptied');
}
// Gives the part, refilled; refilled far from the viewport, it is emptied again.
function refill(part) {
    if (!isEmptied(part))
        return part;
    var template = document.createElement('template');
    template.innerHTML = part.firstChild.data;
    part.replaceChildren(template.content);
    part.style.containIntrinsicSize = 'auto ' + part.style.height;
    part.style.height = '';
    part.classList.remove('tv-emptied');
    delete part.dataset.blocks;
    delete part.dataset.first;
    delete part.dataset.last;
    watchAgain(part);
    return part;
}
// The far watcher tells afresh whether the part is far.
function watchAgain(part) {
    partWatchers().far.unobserve(part);
    partWatchers().far.observe(part);
}
// A part taken out of the page is no longer watched, nor held by the watchers.
function forget(part) {
    if (window.tvPartWatchers) {
        window.tvPartWatchers.near.unobserve(part);
        window.tvPartWatchers.far.unobserve(part);
    }
}
function isSelected(part) {
    var selection = document.getSelection();
    return !!selection && !selection.isCollapsed && selection.rangeCount > 0
           && selection.getRangeAt(0).intersectsNode(part);
}
function partWatchers() {
    if (!window.tvPartWatchers) {
        var near = new IntersectionObserver(function (entries) {
            for (var entry of entries) {
                if (entry.isIntersecting && entry.target.isConnected)
                    refill(entry.target);
            }
        }, {rootMargin: '%1px 0px'});
        var far = new IntersectionObserver(function (entries) {
            var going = entries.filter(function (entry) {
                var part = entry.target;
                return !entry.isIntersecting && part.isConnected && !isEmptied(part)
                       && !part.classList.contains('tv-shown') && part.childElementCount > 0 && !isSelected(part);
            }).map(function (entry) { return entry.target; });
            // All heights first: each emptying changes the layout that a height would be read from.
            var heights = going.map(function (part) { return part.getBoundingClientRect().height; });
            going.forEach(function (part, i) { empty(part, heights[i]); });
        }, {rootMargin: '%2px 0px'});
        // What the reader selects is copied whole, far parts with it (all of them after
        // "select all"): a part in the selection is refilled, and stays filled while it is.
        document.addEventListener('selectionchange', function () {
            for (var part of Array.from(document.querySelectorAll('body > tv-part'))) {
                if (!isSelected(part))
                    watchAgain(part);
                else if (isEmptied(part))
                    refill(part);
            }
        });
        window.tvPartWatchers = {near: near, far: far};
    }
    return window.tvPartWatchers;
}
function indexParts() {
    partStarts = [];
    blocksHeld = 0;
    var watchers = parted && parts.length > 0 ? partWatchers() : null;
    for (var p = 0; p < parts.length; ++p) {
        partStarts.push(blocksHeld);
        blocksHeld += blocksOf(parts[p]);
        if (watchers) {
            watchers.near.observe(parts[p]);
            watchers.far.observe(parts[p]);
        }
    }
}
indexParts();
function blockTotal() { return blocksHeld; }
function top(e) { return e.getBoundingClientRect().top + window.scrollY; }
function bottom(e) { return e.getBoundingClientRect().bottom + window.scrollY; }
function partOfBlock(i) {
    var low = 0, high = parts.length - 1;
    while (low < high) {
        var middle = (low + high + 1) >> 1;
        if (partStarts[middle] <= i) low = middle; else high = middle - 1;
    }
    return low;
}
function blockElement(i) {
    if (i < 0 || i >= blocksHeld)
        return null;
    var p = partOfBlock(i);
    return refill(parts[p]).children[i - partStarts[p]];
}
// The last block whose top is at or above offset y of the page, or -1. The parts are searched
// by their own boxes first, so that only the part found is laid out.
function lastBlockAbove(y) {
    if (blocksHeld == 0)
        return -1;
    var low = 0, high = parts.length - 1;
    while (parted && low < high) {
        var middle = (low + high + 1) >> 1;
        if (top(parts[middle]) <= y) low = middle; else high = middle - 1;
    }
    var kids = refill(parts[low]).children;
    if (kids.length == 0 || top(kids[0]) > y)
        return partStarts[low] - 1;
    var first = 0, last = kids.length - 1;
    while (first < last) {
        var middle = (first + last + 1) >> 1;
        if (top(kids[middle]) <= y) first = middle; else last = middle - 1;
    }
    return partStarts[low] + first;
}
// Keeps the part of an element and the one above it laid out, so that a place found in it stays
// where it was found when the engine lays out what comes into view; those kept for the place
// before go back to the engine's choice, and are emptied if far.
function layOutAround(e) {
    if (!parted || !e)
        return;
    var kept = [e.parentElement, e.parentElement.previousElementSibling];
    for (var part of Array.from(body.querySelectorAll('tv-part.tv-shown'))) {
        if (kept.indexOf(part) < 0) {
            part.classList.remove('tv-shown');
            watchAgain(part);
        }
    }
    for (var part of kept) {
        if (part)
            refill(part).classList.add('tv-shown');
    }
}
)js"_s.arg(EMPTY_NEAR).arg(EMPTY_FAR);
    return script;
}

// Run on every page of the view once its HTML is in: a page loaded whole has its far parts
// emptied without waiting for a script of the view.
QString parts_watching_script()
{
    return u"(function () {\nvar parted = !!document.body && !!document.querySelector('body > tv-part');\n"_s
           + view_blocks_script() + u"})();\n"_s;
}
