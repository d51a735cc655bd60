// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/preview_page.h"

using namespace Qt::StringLiterals;

// Each second group of declarations starts in the column of the first.
const QString PREVIEW_CSS = uR"css(
<style>
  body { font-family: 'Malgun Gothic','맑은 고딕',sans-serif;
         padding: 16px; line-height: 1.6; color: #222; }
  h1,h2,h3,h4 { border-bottom: 1px solid #eee; padding-bottom: 4px;
                color: #1a4480; }
  strong, b { color: #1a4480; }
  code { background:#f4f4f4; padding:2px 4px; border-radius:3px;
         font-family: Consolas, monospace; }
  pre  { background:#f4f4f4; padding:10px; border-radius:5px; overflow-x:auto; }
  blockquote { border-left: 4px solid #ccc; margin-left: 0;
               padding-left: 12px; color: #555; }
  table { border-collapse: collapse; }
  th, td { border: 1px solid #ccc; padding: 6px 10px; }
  img { max-width: 100%; }
</style>
)css"_s;

QByteArrayView preview_page_head()
{
    // Built once, on the first call, and kept for the rest of the program: the returned view
    // points into this array, so it stays valid after the return, which a view of a local array
    // would not.
    static const QByteArray head = (u"<html><head><meta charset='utf-8'>"_s + PREVIEW_CSS + u"</head><body>"_s).toUtf8();
    return head;
}

QByteArray build_preview_page(QByteArrayView body)
{
    QByteArray page;
    // The exact sum of the three pieces, so the appends below fill one allocation, however long
    // the body is.
    page.reserve(preview_page_head().size() + body.size() + PREVIEW_PAGE_TAIL.size());
    page.append(preview_page_head()).append(body).append(PREVIEW_PAGE_TAIL);
    return page;
}

QByteArray build_preview_page(const PreviewPage &page)
{
    // Only the fragment reaches the HTML; the page's blocks, version and change leave no trace in
    // it.
    return build_preview_page(QByteArrayView(page.body));
}

PreviewPage preview_page(const HtmlBody &body)
{
    PreviewPage page{body.html, body.blocks, body.version, std::nullopt};
    // A conversion's change counts from the version just before its own: version 7 gives a change
    // from 6. Without one the field stays empty, and plan_block_patch compares the blocks of the
    // two pages instead.
    if (body.change)
        page.change = PageChange{body.version - 1, *body.change};
    return page;
}
