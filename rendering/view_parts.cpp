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

void append_part(QByteArray &html, const PreviewPage &page, qsizetype first, qsizetype count, double width)
{
    const double line = std::max(width, BODY_PADDING * 2) - BODY_PADDING;
    const double height = count * BLOCK_PIXELS + bytes_of(page, first, count) * PIXELS_PER_BYTE / line * LINE_HEIGHT;
    const qsizetype start = first == 0 ? 0 : page.blocks[first - 1].end;
    html += "<tv-part style=\"contain-intrinsic-size: auto " + QByteArray::number(std::ceil(height)) + "px\">";
    html += QByteArrayView(page.body).sliced(start, bytes_of(page, first, count));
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
        append_part(html, page, first, count, width_or_fallback(width));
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
        append_part(html, page, end, size, width_or_fallback(width));
        end += size;
    }
    *count = end - first;
    return html;
}

// The parts are the children of body; a page not in parts has body as its one part.
const QString &view_blocks_script()
{
    static const QString script = uR"js(
var body = document.body;
var parts = !body ? [] : parted ? body.children : [body];
var partStarts = [], blocksHeld = 0;
function indexParts() {
    partStarts = [];
    blocksHeld = 0;
    for (var p = 0; p < parts.length; ++p) {
        partStarts.push(blocksHeld);
        blocksHeld += parts[p].childElementCount;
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
    return parts[p].children[i - partStarts[p]];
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
    var kids = parts[low].children;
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
// before go back to the engine's choice.
function layOutAround(e) {
    if (!parted || !e)
        return;
    var kept = [e.parentElement, e.parentElement.previousElementSibling];
    for (var part of Array.from(body.querySelectorAll('tv-part.tv-shown'))) {
        if (kept.indexOf(part) < 0)
            part.classList.remove('tv-shown');
    }
    for (var part of kept) {
        if (part)
            part.classList.add('tv-shown');
    }
}
)js"_s;
    return script;
}
