// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/export_document.h"

#include "documents/document_file.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Each further group of declarations starts in the column of the first.
const QString EXPORT_HTML_TEMPLATE = uR"html(<!DOCTYPE html>
<html lang="ko">
<head>
<meta charset="utf-8">
<title>{title}</title>
<style>
  body { font-family: 'Malgun Gothic','맑은 고딕',-apple-system,sans-serif;
         max-width: 820px; margin: 40px auto; padding: 0 20px;
         line-height: 1.7; color: #222; }
  h1,h2,h3,h4 { border-bottom: 1px solid #eee; padding-bottom: 6px;
                margin-top: 1.5em; color: #1a4480; }
  strong, b { color: #1a4480; }
  h1 { font-size: 2em; }
  code { background:#f4f4f4; padding:2px 5px; border-radius:3px;
         font-family: Consolas, 'D2Coding', monospace; font-size: 0.92em; }
  pre { background:#f6f8fa; padding:12px 16px; border-radius:6px;
        overflow-x:auto; border: 1px solid #e1e4e8; }
  pre code { background: transparent; padding: 0; }
  blockquote { border-left: 4px solid #dfe2e5; margin: 0;
               padding: 0 16px; color: #6a737d; }
  table { border-collapse: collapse; margin: 12px 0; }
  th, td { border: 1px solid #dfe2e5; padding: 8px 14px; }
  th { background: #f6f8fa; }
  img { max-width: 100%; }
  a { color: #0366d6; }
  hr { border: none; border-top: 1px solid #eee; margin: 2em 0; }
  @media print {
    body { max-width: none; margin: 0; padding: 20px; font-size: 11pt; }
    .no-print { display: none; }
  }
  .no-print { position: fixed; top: 10px; right: 10px;
              background: #0366d6; color: white; border: none;
              padding: 8px 16px; border-radius: 4px; cursor: pointer; }
</style>
</head>
<body>
<button class="no-print" onclick="window.print()">인쇄 / PDF로 저장</button>
{body}
</body>
</html>
)html"_s;

namespace {

// These must match the template's spelling exactly: fill_export_template uses the positions it
// finds without testing for -1.
constexpr QStringView TITLE_PLACE = u"{title}";
constexpr QStringView BODY_PLACE = u"{body}";

// Gives a view into `name`, so the characters behind it must outlive the result.
QStringView without_extension(QStringView name)
{
    qsizetype leading_dots = 0;
    while (leading_dots < name.size() && name[leading_dots] == u'.')
        ++leading_dots;
    const qsizetype dot = name.lastIndexOf(u'.');
    // Without a dot, lastIndexOf gives -1, which is below any count, and the name stays whole. In
    // "notes.tar.md" the last dot is at 9, which leaves "notes.tar"; in ".bashrc" it is at 0,
    // below the one leading dot.
    return dot >= leading_dots ? name.first(dot) : name;
}

// A file name may hold "&" or "<": escaped, it shows as written and can neither open a tag
// nor start a character reference.
QString escaped_title(QStringView title)
{
    QString escaped;
    // Room for a title with nothing to escape; each reference written makes the string longer than
    // this.
    escaped.reserve(title.size());
    for (const QChar c : title) {
        switch (c.unicode()) {
        // One pass over the source, so the "&" of a reference just written is not escaped again:
        // "a<b" gives "a&lt;b". Quotes stay as they are, since the title fills an element and not
        // an attribute.
        case u'&':
            escaped += u"&amp;";
            break;
        case u'<':
            escaped += u"&lt;";
            break;
        case u'>':
            escaped += u"&gt;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

QString default_export_name(const std::optional<QString> &current_file)
{
    if (!current_file)
        return u"document.html"_s;
    // The view is copied into the new string within this statement, while the name it points into
    // still exists.
    return without_extension(last_path_component(*current_file)) + u".html"_s;
}

// Joins five pieces: the template up to the title, the escaped title, the template between the
// places, the body, and the rest. The body must already be HTML, while the title must come
// unescaped or it would be escaped twice.
QString fill_export_template(QStringView title, QStringView body)
{
    // The places are found in the template alone, never in what fills them.
    const QStringView page(EXPORT_HTML_TEMPLATE);
    const qsizetype title_at = page.indexOf(TITLE_PLACE);
    const qsizetype title_end = title_at + TITLE_PLACE.size();
    // Searching from the end of the title's place relies on the title standing before the body in
    // the template; it keeps the length of the middle piece from being negative.
    const qsizetype body_at = page.indexOf(BODY_PLACE, title_end);
    return page.first(title_at) + escaped_title(title) + page.sliced(title_end, body_at - title_end) + body
        + page.sliced(body_at + BODY_PLACE.size());
}
