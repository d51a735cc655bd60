// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/page_patch.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Finds which top-level blocks differ between two pages, cuts their HTML out and writes the script
// that brings a view from one page to the other, or adds the next piece of a large page. Block
// ends are offsets into the body, so body_start is added for a position in the page's HTML, and a
// block starts where the one before it ends. A plan becomes a BlockPatch, then a script, whose two
// returned counts are what BlockPatch::matches takes. A patch's html points into the page it was
// cut from, so that page must outlive the patch.
qsizetype block_start(const PreviewPage &page, qsizetype index)
{
    return page.body_start + (index == 0 ? 0 : page.blocks[index - 1].end);
}

QByteArrayView block_html(const PreviewPage &page, qsizetype index)
{
    const qsizetype start = block_start(page, index);
    return QByteArrayView(page.html).sliced(start, page.body_start + page.blocks[index].end - start);
}

// The HTML of blocks [first, first + count) of a page.
QByteArrayView run_html(const PreviewPage &page, qsizetype first, qsizetype count)
{
    const qsizetype start = block_start(page, first);
    return QByteArrayView(page.html).sliced(start, block_start(page, first + count) - start);
}

bool has_raw_html(const PreviewPage &page, qsizetype count)
{
    return std::any_of(page.blocks.cbegin(), page.blocks.cbegin() + count,
                       [](const BodyBlock &block) { return block.raw_html; });
}

// How many blocks from `first` on fit in `bytes`: at least one, unless none is left.
qsizetype blocks_within(const PreviewPage &page, qsizetype first, qsizetype bytes)
{
    // The limit is an offset into the body, as the ends are: with ends 10, 30 and 60, first 1 and
    // 25 bytes, it is 35, so only block 1 fits.
    const qsizetype limit = block_start(page, first) - page.body_start + bytes;
    const auto end = std::upper_bound(page.blocks.cbegin() + first, page.blocks.cend(), limit,
                                      [](qsizetype limit, const BodyBlock &block) { return limit < block.end; });
    // A block larger than the limit still counts as one, or loading in pieces would stop there;
    // the inner minimum gives 0 once no block is left.
    return std::max<qsizetype>(end - page.blocks.cbegin() - first, std::min<qsizetype>(1, page.blocks.size() - first));
}

// A piece after the first `shown` blocks holds at most as many bytes as they do.
qsizetype piece_bytes(const PreviewPage &page, qsizetype shown)
{
    return std::max(PAGE_TOP_BYTES, block_start(page, shown) - page.body_start);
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

bool BlockPatch::matches(qsizetype before, qsizetype after) const
{
    // The two counts are set together, so testing one is enough to read both.
    if (elements_before)
        return before == *elements_before && after == *elements_after;
    return before >= run.first + run.removed && after == before - run.removed + run.added;
}

std::optional<BlockPatch> plan_block_patch(const PreviewPage &old_page, const PreviewPage &new_page)
{
    const BlockRun run = changed_blocks(old_page, new_page);
    const qsizetype blocks = std::max(old_page.blocks.size(), new_page.blocks.size());
    // A run of exactly half the larger page is still patched: of 10 blocks, 5 pass and 6 do not.
    if (2 * std::max(run.removed, run.added) > blocks)
        return std::nullopt;
    // Raw HTML after the run does no harm here, because the script finds its elements by counting
    // from the front.
    if (has_raw_html(old_page, run.first + run.removed) || has_raw_html(new_page, run.first + run.added))
        return std::nullopt;
    BlockPatch patch{run, run_html(new_page, run.first, run.added), {}, {}};
    // The blocks after the run are the same in both pages and the new run was checked above, so
    // the old page answers for the new one too.
    if (!has_raw_html(old_page, old_page.blocks.size())) {
        patch.elements_before = old_page.blocks.size();
        patch.elements_after = new_page.blocks.size();
    }
    return patch;
}

qsizetype page_top_blocks(const PreviewPage &page)
{
    const qsizetype count = page.blocks.size();
    // The end of the last block is the size of the body; the test for no blocks has to come first,
    // as last() needs one.
    if (count == 0 || page.blocks.last().end <= PAGE_IN_PIECES_BYTES || has_raw_html(page, count))
        return 0;
    return blocks_within(page, 0, PAGE_TOP_BYTES);
}

PreviewPage first_blocks(const PreviewPage &page, qsizetype count)
{
    constexpr QByteArrayView tail = "</body></html>";
    const QByteArrayView top = QByteArrayView(page.html).first(block_start(page, count));
    QByteArray html;
    html.reserve(top.size() + tail.size());
    html.append(top).append(tail);
    // The head is copied unchanged, so body_start and the block ends hold in the shorter page as
    // well.
    return {html, page.body_start, page.blocks.first(count)};
}

BlockPatch next_piece(const PreviewPage &page, qsizetype shown)
{
    const qsizetype count = blocks_within(page, shown, piece_bytes(page, shown));
    // Nothing is removed, so the run only appends; `shown` serves as block index and element count
    // alike, which holds only for pages without raw HTML.
    return {{shown, 0, count}, run_html(page, shown, count), shown, shown + count};
}

// The elements of the run are those from `first` on; the line break after each block goes
// with it, so the range ends before the first element after the run, or at the end of body.
QString block_patch_script(const BlockPatch &patch)
{
    // A body with too few elements is left untouched, and the -1 makes matches fail. `next` is
    // looked up before the deletion because `elements` is live and its indexes shift; for the same
    // reason its length at the end is the new count.
    static const QString function = uR"js((function (first, removed, html) {
  const body = document.body;
  const elements = body.children;
  const before = elements.length;
  if (first + removed > before)
    return [before, -1];
  const x = window.scrollX, y = window.scrollY;
  const range = document.createRange();
  range.selectNodeContents(body);
  const next = elements[first + removed] || null;
  if (first < before)
    range.setStartBefore(elements[first]);
  else
    range.collapse(false);
  if (next)
    range.setEndBefore(next);
  range.deleteContents();
  const template = document.createElement('template');
  template.innerHTML = html;
  body.insertBefore(template.content, next);
  window.scrollTo(x, y);
  return [before, elements.length];
}))js"_s;
    return function + u'(' + QString::number(patch.run.first) + u", "_s + QString::number(patch.run.removed)
           + u", "_s + QString::fromUtf8(javascript_string(patch.html)) + u");"_s;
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
