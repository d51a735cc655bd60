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

// Found by comparing the pages' blocks.
BlockRun changed_blocks(const PreviewPage &old_page, const PreviewPage &new_page);

// The change that `first` and then `second` make together. The run it gives may hold blocks
// that came back as they were.
BlockChange combined_change(const BlockChange &first, const BlockChange &second);
// The `later` page, given to a view right after `earlier`, with its change counted from where
// that of `earlier` is: a view that skips pages while it is busy still knows what changed
// since the page it holds.
PreviewPage following_page(const PreviewPage &earlier, PreviewPage later);

// How a view showing the old page's body (one element for each block) comes to show the
// new page: the elements of the run are replaced by the HTML of the new run.
struct BlockPatch {
    BlockRun run;
    QByteArrayView html; // the new page's run, pointing into its HTML
    // The number of body elements before and after the patch, when every block is known to
    // give one; else only their difference is known.
    std::optional<qsizetype> elements_before;
    std::optional<qsizetype> elements_after;
    bool parted = false; // the view holds the page in parts (is_parted)

    bool matches(qsizetype before, qsizetype after) const;
};

// The patch from the old page to the new one, or nothing when the view should load the new
// page instead: when most blocks changed, or when raw HTML comes before the end of the run in
// either page. Such HTML may leave tags open that reach into the blocks after it, so that a
// block parsed on its own would not give what the whole page gives. The run is the new page's
// change where that is counted from the old page, and found by comparing them otherwise.
std::optional<BlockPatch> plan_block_patch(const PreviewPage &old_page, const PreviewPage &new_page);

// A script that applies the patch to the page's document and gives the number of block
// elements before and after, as an array of two numbers (for BlockPatch::matches). It keeps
// the scroll position, and it parses the new HTML in a template, where scripts never run. In a
// page held in parts, it splits a part grown past twice PART_BLOCKS and joins one shrunk below
// an eighth of them, or one whose first or last block no longer allows a break, to the next.
QString block_patch_script(const BlockPatch &patch);
// A script that adds parts (next_parts_html) after those of a view that holds `shown` blocks,
// with the same answer; a view that holds another number is left as it is.
QString parts_append_script(qsizetype shown, QByteArrayView html);

// UTF-8 text as a JavaScript string literal in double quotes.
QByteArray javascript_string(QByteArrayView utf8);
