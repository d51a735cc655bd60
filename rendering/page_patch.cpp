// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/page_patch.h"

#include "rendering/view_parts.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

qsizetype block_start(const PreviewPage &page, qsizetype index)
{
    return index == 0 ? 0 : page.blocks[index - 1].end;
}

QByteArrayView block_html(const PreviewPage &page, qsizetype index)
{
    const qsizetype start = block_start(page, index);
    return QByteArrayView(page.body).sliced(start, page.blocks[index].end - start);
}

// The HTML of blocks [first, first + count) of a page.
QByteArrayView run_html(const PreviewPage &page, qsizetype first, qsizetype count)
{
    const qsizetype start = block_start(page, first);
    return QByteArrayView(page.body).sliced(start, block_start(page, first + count) - start);
}

bool has_raw_html(const PreviewPage &page, qsizetype count)
{
    return std::any_of(page.blocks.cbegin(), page.blocks.cbegin() + count,
                       [](const BodyBlock &block) { return block.raw_html; });
}

// The run of the new page's change, where it is counted from the old page and fits both.
std::optional<BlockRun> recorded_run(const PreviewPage &old_page, const PreviewPage &new_page)
{
    if (!new_page.change || old_page.version == 0 || new_page.change->from != old_page.version)
        return std::nullopt;
    const BlockChange &change = new_page.change->blocks;
    const qsizetype kept = old_page.blocks.size() - change.removed;
    if (change.first < 0 || change.removed < 0 || change.added < 0 || kept < change.first
        || kept != new_page.blocks.size() - change.added)
        return std::nullopt;
    return BlockRun{change.first, change.removed, change.added};
}

// Whether every block outside the run is the same in both pages, byte for byte.
bool only_run_differs(const PreviewPage &old_page, const PreviewPage &new_page, const BlockRun &run)
{
    const qsizetype after = old_page.blocks.size() - run.first - run.removed;
    if (after != new_page.blocks.size() - run.first - run.added)
        return false;
    for (qsizetype block = 0; block < run.first; ++block) {
        if (block_html(old_page, block) != block_html(new_page, block))
            return false;
    }
    for (qsizetype block = 0; block < after; ++block) {
        if (block_html(old_page, run.first + run.removed + block) != block_html(new_page, run.first + run.added + block))
            return false;
    }
    return true;
}

} // namespace

// Matches blocks from the front, then from the back: A B C against A X Y C gives first 1 and last
// 1, so the run is {1, 1, 2}.
BlockRun changed_blocks(const PreviewPage &old_page, const PreviewPage &new_page)
{
    const qsizetype old_count = old_page.blocks.size();
    const qsizetype new_count = new_page.blocks.size();
    const qsizetype shorter = std::min(old_count, new_count);
    qsizetype first = 0;
    while (first < shorter && block_html(old_page, first) == block_html(new_page, first))
        ++first;
    qsizetype last = 0; // blocks the same at the end, after the first ones
    // The bound keeps the matching end from overlapping the matching start: A A against A gives
    // first 1 and last 0, so one block is removed and no count goes negative.
    while (last < shorter - first
           && block_html(old_page, old_count - 1 - last) == block_html(new_page, new_count - 1 - last))
        ++last;
    return {first, old_count - first - last, new_count - first - last};
}

// The blocks that either change reaches, counted in the blocks between the two (after the
// first, before the second), are the run of both.
BlockChange combined_change(const BlockChange &first, const BlockChange &second)
{
    const int line_shift = first.line_shift + second.line_shift;
    if (first.removed == 0 && first.added == 0)
        return {second.first, second.removed, second.added, line_shift};
    if (second.removed == 0 && second.added == 0)
        return {first.first, first.removed, first.added, line_shift};
    const qsizetype start = std::min(first.first, second.first);
    const qsizetype end = std::max(first.first + first.added, second.first + second.removed);
    return {start, end - first.added + first.removed - start, end - second.removed + second.added - start,
            line_shift};
}

PreviewPage following_page(const PreviewPage &earlier, PreviewPage later)
{
    if (earlier.change && later.change && later.change->from == earlier.version)
        later.change = PageChange{earlier.change->from, combined_change(earlier.change->blocks, later.change->blocks)};
    return later;
}

bool BlockPatch::matches(qsizetype before, qsizetype after) const
{
    // The two counts are set together, so testing one is enough to read both.
    if (elements_before)
        return before == *elements_before && after == *elements_after;
    return before >= run.first + run.removed && after == before - run.removed + run.added;
}

std::optional<BlockPatch> plan_block_patch(const PreviewPage &old_page, const PreviewPage &new_page)
{
    const qsizetype blocks = std::max(old_page.blocks.size(), new_page.blocks.size());
    const auto too_many = [blocks](const BlockRun &run) { return 2 * std::max(run.removed, run.added) > blocks; };
    const std::optional<BlockRun> recorded = recorded_run(old_page, new_page);
    // Debug builds hold the conversion's record against the pages themselves.
    Q_ASSERT(!recorded || only_run_differs(old_page, new_page, *recorded));
    // Changes that the view took together may reach over more blocks than differ in the end: a
    // fence opened and closed again, say. Comparing costs less than a load.
    const BlockRun run = recorded && !too_many(*recorded) ? *recorded : changed_blocks(old_page, new_page);
    if (too_many(run))
        return std::nullopt;
    if (has_raw_html(old_page, run.first + run.removed) || has_raw_html(new_page, run.first + run.added))
        return std::nullopt;
    BlockPatch patch{run, run_html(new_page, run.first, run.added), {}, {}, is_parted(old_page)};
    if (!has_raw_html(old_page, old_page.blocks.size())) {
        patch.elements_before = old_page.blocks.size();
        patch.elements_after = new_page.blocks.size();
    }
    return patch;
}

namespace {

// Parts split and join where a fresh page would break them (view_parts.cpp): between a
// paragraph and a paragraph, list, quote or heading.
const QString PART_TIDYING = uR"js(
function spaced(name) { return /^(p|h[1-6]|ul|ol|blockquote)$/.test(name); }
function mayBreak(above, below) { return (above == 'p' && spaced(below)) || (below == 'p' && spaced(above)); }
// A part of its own estimated height takes what it holds, once laid out, as that height.
function newPart(height) {
    var part = document.createElement('tv-part');
    part.style.containIntrinsicSize = 'auto ' + Math.ceil(height) + 'px';
    return part;
}
function joinNext(part) {
    var next = refill(part.nextElementSibling);
    refill(part);
    var height = part.getBoundingClientRect().height + next.getBoundingClientRect().height;
    part.append(...next.childNodes);
    forget(next);
    next.remove();
    part.style.containIntrinsicSize = 'auto ' + Math.ceil(height) + 'px';
}
// Gives whether it split the part: only where each half keeps a quarter of partBlocks.
function split(part) {
    var kids = refill(part).children, middle = kids.length >> 1, least = partBlocks / 4;
    for (var d = 0; middle - d >= least; ++d) {
        for (var at of [middle - d, middle + d + 1]) {
            if (at >= least && kids.length - at >= least && mayBreak(kids[at - 1].localName, kids[at].localName)) {
                var range = document.createRange();
                range.setStartBefore(kids[at]);
                range.setEnd(part, part.childNodes.length);
                var next = newPart(bottom(part.lastElementChild) - top(kids[at]));
                next.append(range.extractContents());
                part.after(next);
                return true;
            }
        }
    }
    return false;
}
function tidyParts() {
    for (var part of Array.from(body.children)) {
        if (blocksOf(part) == 0) {
            forget(part);
            part.remove();
        }
    }
    for (var part = body.firstElementChild; part;) {
        var next = part.nextElementSibling;
        if (next && (blocksOf(part) < partBlocks / 8 || blocksOf(next) < partBlocks / 8
                     || !mayBreak(lastName(part), firstName(next)))) {
            joinNext(part);
            continue;
        }
        if (!(blocksOf(part) > 2 * partBlocks && split(part)))
            part = part.nextElementSibling;
    }
}
)js"_s;

// An image that a patch leaves as it was keeps its element, loaded: a new element would have the
// image fetched and decoded again, and stand without its height until then, the text below it
// jumping up and back. The new element never enters the page; a mark holds its place until the
// old one moves there, within the page.
const QString IMAGE_KEEPING = uR"js(
function keptImages(fragment, start, removed) {
    var old = new Map(), kept = [];
    for (var block = start, i = 0; block && i < removed; block = block.nextElementSibling, ++i) {
        for (var image of block.querySelectorAll('img')) {
            var alike = old.get(image.outerHTML) || [];
            alike.push(image);
            old.set(image.outerHTML, alike);
        }
    }
    if (old.size == 0)
        return kept;
    for (var image of Array.from(fragment.querySelectorAll('img'))) {
        var alike = old.get(image.outerHTML);
        if (alike && alike.length > 0) {
            var mark = document.createComment('');
            image.replaceWith(mark);
            kept.push([mark, alike.shift()]);
        }
    }
    return kept;
}
)js"_s;

QString part_blocks()
{
    return QString::number(PART_BLOCKS);
}

} // namespace

// The new blocks go in before the first of the run, or at the end of the last part, and the
// run goes after them: a run may reach over several parts.
QString block_patch_script(const BlockPatch &patch)
{
    static const QString function = uR"js((function (parted, partBlocks, first, removed, html) {
%1
%2
const before = blockTotal();
if (first + removed > before)
    return [before, -1];
const x = window.scrollX, y = window.scrollY;
const start = blockElement(first);
const next = blockElement(first + removed);
// The new blocks go into the last part, and the run may reach to its end.
const last = parts.length > 0 && (!start || !next) ? refill(parts[parts.length - 1]) : null;
const template = document.createElement('template');
template.innerHTML = html;
const images = keptImages(template.content, start, removed);
if (start)
    start.parentNode.insertBefore(template.content, start);
else if (last)
    last.append(template.content);
else
    body.append(newPart(0)), body.lastElementChild.append(template.content);
if (removed > 0) {
    // The parts between those of the run's ends go whole, emptied or not.
    for (let p = partOfBlock(first) + 1; p < (next ? partOfBlock(first + removed) : parts.length); ++p)
        forget(parts[p]);
    const range = document.createRange();
    range.setStartBefore(start);
    if (next)
        range.setEndBefore(next);
    else
        range.setEnd(last, last.childNodes.length);
    range.deleteContents();
}
images.forEach(function ([mark, image]) { mark.replaceWith(image); });
if (parted)
    tidyParts();
window.scrollTo(x, y);
indexParts();
return [before, blockTotal()];
}))js"_s.arg(view_blocks_script(), PART_TIDYING + IMAGE_KEEPING);
    return function + u'(' + (patch.parted ? u"true"_s : u"false"_s) + u", "_s + part_blocks() + u", "_s
           + QString::number(patch.run.first) + u", "_s + QString::number(patch.run.removed) + u", "_s
           + QString::fromUtf8(javascript_string(patch.html)) + u");"_s;
}

QString parts_append_script(qsizetype shown, QByteArrayView html)
{
    static const QString function = uR"js((function (parted, shown, html) {
%1
const before = blockTotal();
if (before != shown)
    return [before, -1];
const x = window.scrollX, y = window.scrollY;
const template = document.createElement('template');
template.innerHTML = html;
body.append(template.content);
window.scrollTo(x, y);
indexParts();
return [before, blockTotal()];
}))js"_s.arg(view_blocks_script());
    return function + u"(true, "_s + QString::number(shown) + u", "_s + QString::fromUtf8(javascript_string(html))
           + u");"_s;
}

QByteArray javascript_string(QByteArrayView utf8)
{
    constexpr char HEX_DIGITS[] = "0123456789abcdef";
    QByteArray literal;
    literal.reserve(utf8.size() + utf8.size() / 8 + 2);
    literal += '"';
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte == '"' || byte == '\\') {
            literal += '\\';
            literal += char(byte);
        } else if (byte == '\n') {
            literal += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Two more hex digits complete the four of the escape: a tab, 0x09, ends in 0009.
            literal += "\\u00";
            literal += HEX_DIGITS[byte >> 4];
            literal += HEX_DIGITS[byte & 0xF];
        } else if (byte == 0xE2 && i + 2 < utf8.size() && utf8[i + 1] == '\x80'
                   && (utf8[i + 2] == '\xA8' || utf8[i + 2] == '\xA9')) {
            // U+2028 and U+2029 end a line in older JavaScript, even inside a string.
            literal += utf8[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            // With the loop's own step this passes all three bytes of the character.
            i += 2;
        } else {
            literal += char(byte);
        }
    }
    literal += '"';
    return literal;
}
