// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/html_body.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// The run of top-level blocks in which two pages differ: the `first` blocks of both and the
// blocks after the run are the same, byte for byte; the run has `removed` blocks in the old
// page and `added` in the new one.
struct BlockRun {
    qsizetype first = 0;
    qsizetype removed = 0;
    qsizetype added = 0;

    bool empty() const { return removed == 0 && added == 0; }
    friend bool operator==(const BlockRun &, const BlockRun &) = default;
};

BlockRun changed_blocks(const PreviewPage &old_page, const PreviewPage &new_page);

// How a view showing the old page's body (one element for each block) comes to show the
// new page: the elements of the run are replaced by the HTML of the new run.
struct BlockPatch {
    BlockRun run;
    QByteArrayView html; // the new page's run, pointing into its HTML
    // The number of body elements before and after the patch, when every block is known to
    // give one; else only their difference is known.
    std::optional<qsizetype> elements_before;
    std::optional<qsizetype> elements_after;

    bool matches(qsizetype before, qsizetype after) const;
};

// The patch from the old page to the new one, or nothing when the view should load the new
// page instead: when most blocks changed, or when raw HTML comes before the end of the run in
// either page. Such HTML may leave tags open that reach into the blocks after it, so that a
// block parsed on its own would not give what the whole page gives.
std::optional<BlockPatch> plan_block_patch(const PreviewPage &old_page, const PreviewPage &new_page);

// A large page loads in pieces, so that its top shows at once and the whole is laid out in far
// less time than the browser engine takes to load it in one go: the page's top blocks are served
// as a page of their own (`page_top_blocks`), and the rest is added after the load, a piece at a
// time (`next_piece`). Each piece holds about as much as the view already does: adding one costs
// the engine time in proportion to the page it joins, and doubling keeps the pieces few. Only
// pages without raw HTML: in them, every block parses on its own as it does in the whole page.
constexpr qsizetype PAGE_TOP_BYTES = 64 * 1024;
// The size of body from which a page loads in pieces: below it, here, the engine's own load
// lays the page out sooner (2 MB of Markdown, 2.6 MB of body: 7.1 s whole, 8.5 s in pieces;
// 4 MB of Markdown: 16 s whole, 12 s in pieces).
constexpr qsizetype PAGE_IN_PIECES_BYTES = 4 * 1024 * 1024;

// How many blocks the top of a page holds when it loads in pieces, or 0 when it loads whole.
qsizetype page_top_blocks(const PreviewPage &page);
// The first `count` blocks of a page, as a complete page of their own.
PreviewPage first_blocks(const PreviewPage &page, qsizetype count);
// The patch that appends the next blocks of a page to a view that holds its first `shown`
// blocks: as many as fit in as many bytes as those, or in PAGE_TOP_BYTES, and at least one.
BlockPatch next_piece(const PreviewPage &page, qsizetype shown);

// A script that applies the patch to the page's document and gives the number of body
// elements before and after, as an array of two numbers (for BlockPatch::matches). It keeps
// the scroll position, and it parses the new HTML in a template, where scripts never run.
QString block_patch_script(const BlockPatch &patch);

// UTF-8 text as a JavaScript string literal in double quotes.
QByteArray javascript_string(QByteArrayView utf8);
