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

namespace {

// Wraps a body fragment in a fixed head, which carries PREVIEW_CSS, and the closing tags. The head
// is built and converted to UTF-8 on the first call and kept, so every page starts with the same
// bytes. Its size is therefore also the offset at which the body begins, which the overload for
// HtmlBody records beside the blocks.
const QByteArray &page_head()
{
    static const QByteArray head = (u"<html><head><meta charset='utf-8'>"_s + PREVIEW_CSS + u"</head><body>"_s).toUtf8();
    return head;
}

} // namespace

QByteArray build_preview_page(QByteArrayView body)
{
    constexpr QByteArrayView tail = "</body></html>";
    QByteArray page;
    page.reserve(page_head().size() + body.size() + tail.size());
    page.append(page_head()).append(body).append(tail);
    return page;
}

PreviewPage build_preview_page(const HtmlBody &body)
{
    // The block ends need no shift, since they count from the start of the body and body_start
    // carries the length of the head.
    return {build_preview_page(QByteArrayView(body.html)), page_head().size(), body.blocks};
}
