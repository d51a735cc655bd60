// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "preview_anchors.h"

#include "rendering/view_parts.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// GitHub's slugger: what is neither a letter, a mark, a number, a connector, a space nor a
// hyphen goes; a repeated anchor takes the first free "-N". The headings of an emptied part are
// read from a copy of it out of the page, and the part is refilled for the one found.
const QString SCROLL_TO_ANCHOR = uR"js((function (anchor) {
var parted = !!document.querySelector('body > tv-part');
%1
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
var places = parted ? Array.from(parts) : [document];
function contents(place) {
    if (!isEmptied(place))
        return place;
    var template = document.createElement('template');
    template.innerHTML = place.firstChild.data;
    return template.content;
}
// The element of the page that stands where `found` does in the contents of a place.
function inPage(place, content, found, selector) {
    if (content === place)
        return found;
    var index = Array.from(content.querySelectorAll(selector)).indexOf(found);
    return refill(place).querySelectorAll(selector)[index];
}
function scrollToFirst(selector, matches) {
    for (var place of places) {
        var content = contents(place);
        for (var element of content.querySelectorAll(selector)) {
            if (matches(element)) {
                inPage(place, content, element, selector).scrollIntoView();
                return true;
            }
        }
    }
    return false;
}
var wanted = [anchor, anchor.toLowerCase()];
var headings = 'h1, h2, h3, h4, h5, h6';
if (scrollToFirst(headings, function (heading) {
    var slug = heading.textContent.toLowerCase().replace(/[^\p{L}\p{M}\p{N}\p{Pc} -]/gu, '').replace(/ /g, '-');
    return wanted.indexOf(unique(slug)) >= 0;
}))
    return true;
return scrollToFirst('[id]', function (element) { return element.id === anchor; })
       || scrollToFirst('[name]', function (element) { return element.getAttribute('name') === anchor; });
}))js"_s.arg(view_blocks_script());

} // namespace

QString anchor_scroll_script(const QString &anchor)
{
    // The anchor goes in as a JSON string: whatever the document wrote, it stays data.
    const QByteArray argument = QJsonDocument(QJsonArray{anchor}).toJson(QJsonDocument::Compact);
    return SCROLL_TO_ANCHOR + u"("_s + QString::fromUtf8(argument.sliced(1, argument.size() - 2)) + u")"_s;
}
