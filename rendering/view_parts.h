// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/html_body.h"

#include <QByteArray>
#include <QString>

// The HTML view holds the top-level blocks of a page without raw HTML in parts: runs of about
// PART_BLOCKS blocks, each in a `tv-part` element of body. The browser engine then lays out
// and paints a part on its own, and leaves out of layout each part far from the viewport,
// which stands at a height estimated from its bytes until it comes near. The page keeps its
// pixels: parts break only between two blocks whose margins the view's style can join as the
// page's own layout does. Pages with raw HTML, whose tags may reach from one block into the
// next, are held as they are, each block a child of body.
constexpr qsizetype PART_BLOCKS = 256;
// The view's pages load their first part alone and then the rest, a piece of at most this many
// bytes (and at least one part) at a time, so that the top shows at once.
constexpr qsizetype PIECE_BYTES = 1024 * 1024;

// Whether the view holds the page in parts.
bool is_parted(const PreviewPage &page);
// Whether a first load of the page serves its first part alone and adds the rest in pieces: a
// page in parts of more than PIECE_BYTES. A smaller one loads in one go as soon.
bool loads_in_pieces(const PreviewPage &page);
// How many blocks the part that begins at block `first` holds.
qsizetype part_size(const PreviewPage &page, qsizetype first);
// The page's first `blocks` blocks (all of them, or the ends of whole parts) as the view holds
// them: its head, then its parts, each with the height estimated for a view `width` CSS pixels
// wide, those after the first emptied (view_blocks_script). A page not held in parts is given
// as it is.
QByteArray view_page_html(const PreviewPage &page, qsizetype blocks, double width);
// The parts from block `first` on (the beginning of a part), emptied, as many as fit in
// PIECE_BYTES and at least one; `count` is set to how many blocks they hold.
QByteArray next_parts_html(const PreviewPage &page, qsizetype first, double width, qsizetype *count);

// Code that every script of the view over the page's blocks begins with: `blockTotal()`,
// `blockElement(i)` (the element of block i), `lastBlockAbove(y)` for an offset of the page,
// `layOutAround(element)`, and `indexParts()` after the parts changed. `parted` must be defined
// before it, as whether the page is held in parts. It also empties the parts far from the
// viewport and refills them as they come near (view_parts.cpp): `refill(part)` before touching
// a part's blocks, `blocksOf(part)`, `firstName(part)` and `lastName(part)` for what an emptied
// one holds, `forget(part)` for a part taken out of the page.
const QString &view_blocks_script();
// Watches the parts of a page as it has loaded, to empty those far from the viewport.
QString parts_watching_script();
