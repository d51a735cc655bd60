// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "preview_anchors.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// GitHub's slugger: what is neither a letter, a mark, a number, a connector, a space nor a
// hyphen goes; a repeated anchor takes the first free "-N".
const QString SCROLL_TO_ANCHOR = uR"js((function (anchor) {
history.replaceState(history.state, '', location.pathname + location.search);
if (anchor === '') {
    window.scrollTo(0, 0);
    return true;
}
var taken = Object.create(null);
function unique(slug) {
    var result = slug;
    while (result in taken)
        result = slug + '-' + (++taken[slug]);
    taken[result] = 0;
    return result;
}
var wanted = [anchor, anchor.toLowerCase()];
var headings = document.querySelectorAll('h1, h2, h3, h4, h5, h6');
for (var i = 0; i < headings.length; ++i) {
    var slug = headings[i].textContent.toLowerCase().replace(/[^\p{L}\p{M}\p{N}\p{Pc} -]/gu, '').replace(/ /g, '-');
    if (wanted.indexOf(unique(slug)) >= 0) {
        headings[i].scrollIntoView();
        return true;
    }
}
var element = document.getElementById(anchor) || document.getElementsByName(anchor)[0];
if (element)
    element.scrollIntoView();
return !!element;
}))js"_s;

} // namespace

QString anchor_scroll_script(const QString &anchor)
{
    // The anchor goes in as a JSON string: whatever the document wrote, it stays data.
    const QByteArray argument = QJsonDocument(QJsonArray{anchor}).toJson(QJsonDocument::Compact);
    return SCROLL_TO_ANCHOR + u"("_s + QString::fromUtf8(argument.sliced(1, argument.size() - 2)) + u")"_s;
}
