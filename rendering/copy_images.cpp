// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/copy_images.h"

#include "rendering/html_entities.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Rewrites image addresses in an HTML fragment by scanning its text, without building a tree, and
// works out what a relative address becomes in a copied page. readdress_images finds each img tag,
// steps through its attributes with read_attribute and passes the decoded src to a callback, a
// role image_address_for_copy can fill. A new address is escaped and put in place of the old
// value, and the text between is copied as it stands. No state outlasts a call; the views in
// Attribute point into the scanned fragment, which must outlive them.
bool is_html_space(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// An attribute value with its character references read, as a browser reads it.
QString with_references_read(QStringView value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const qsizetype end = value[i] == u'&' ? value.indexOf(u';', i) : -1;
        // Without a later semicolon the ampersand is plain text, and the scan moves on by one
        // character only, so a reference further along is still found.
        if (end < 0) {
            text += value[i];
            continue;
        }
        const QStringView name = value.sliced(i + 1, end - i - 1);
        QString character;
        if (name.startsWith(u'#')) {
            bool valid = false;
            const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
            // For "&#x41;" the name is "#x41": two characters are skipped and 41 is read in base
            // 16, giving 65, "A". A number that fails these checks leaves `character` empty, and
            // the reference stays as written.
            const uint code = name.sliced(hex ? 2 : 1).toUInt(&valid, hex ? 16 : 10);
            if (valid && code > 0 && code <= 0x10FFFF && !QChar::isSurrogate(code))
                character = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        } else {
            const std::string_view found = html_entity_text(name.toUtf8().toStdString());
            character = QString::fromUtf8(found.data(), qsizetype(found.size()));
        }
        if (character.isEmpty()) {
            text += value[i];
            continue;
        }
        text += character;
        // The loop then steps past the semicolon, so decoded text is not decoded again: "&amp;lt;"
        // gives "&lt;", not a less-than sign.
        i = end;
    }
    return text;
}

QString attribute_escaped(const QString &value)
{
    // Ampersands go first; in the other order the one in a fresh "&quot;" would be escaped again.
    return QString(value).replace(u'&', u"&amp;"_s).replace(u'"', u"&quot;"_s);
}

struct Attribute {
    QStringView name;
    qsizetype value_start = -1; // the whole value with its quotes; -1 without a value
    qsizetype value_end = -1;
    QStringView value;
};

// Reads one attribute of a tag from `at`; gives its end, or -1 at the tag's end.
qsizetype read_attribute(QStringView html, qsizetype at, Attribute &attribute)
{
    while (at < html.size() && (is_html_space(html[at]) || html[at] == u'/'))
        ++at;
    if (at >= html.size() || html[at] == u'>')
        return -1;
    const qsizetype name_start = at;
    while (at < html.size() && !is_html_space(html[at]) && html[at] != u'=' && html[at] != u'>' && html[at] != u'/')
        ++at;
    // Assigning the whole struct sets the value fields back to their defaults, so nothing of the
    // attribute before is left in one without a value.
    attribute = {html.sliced(name_start, at - name_start)};
    qsizetype after_name = at;
    while (after_name < html.size() && is_html_space(html[after_name]))
        ++after_name;
    if (after_name >= html.size() || html[after_name] != u'=')
        return at;
    at = after_name + 1;
    while (at < html.size() && is_html_space(html[at]))
        ++at;
    attribute.value_start = at;
    if (at < html.size() && (html[at] == u'"' || html[at] == u'\'')) {
        // A quote that is never closed takes the rest of the fragment as its value, and the next
        // call then reports the tag's end.
        const qsizetype close = html.indexOf(html[at], at + 1);
        attribute.value = close < 0 ? html.sliced(at + 1) : html.sliced(at + 1, close - at - 1);
        attribute.value_end = close < 0 ? html.size() : close + 1;
        return attribute.value_end;
    }
    // A slash does not end an unquoted value, so img/a.png is read whole.
    while (at < html.size() && !is_html_space(html[at]) && html[at] != u'>')
        ++at;
    attribute.value = html.sliced(attribute.value_start, at - attribute.value_start);
    attribute.value_end = at;
    return at;
}

bool opens_img_tag(QStringView html, qsizetype at)
{
    // The character after the name must end it, or a longer element name beginning with img would
    // match.
    return html.sliced(at).startsWith(u"<img", Qt::CaseInsensitive) && at + 4 < html.size()
           && (is_html_space(html[at + 4]) || html[at + 4] == u'/' || html[at + 4] == u'>');
}

} // namespace

QString readdress_images(QStringView body, const std::function<std::optional<QString>(const QString &)> &readdress)
{
    QString out;
    // How far the input is already in `out`. If src="a.png" has its value at 9 to 16, the first 9
    // characters are copied, the new value is added and this becomes 16. When the callback gives
    // nothing it stays put, and the old text goes out with the next piece.
    qsizetype copied = 0;
    for (qsizetype at = body.indexOf(u'<'); at >= 0; at = body.indexOf(u'<', at + 1)) {
        if (!opens_img_tag(body, at))
            continue;
        Attribute attribute;
        for (qsizetype next = at + 4; (next = read_attribute(body, next, attribute)) >= 0;) {
            if (attribute.value_start < 0 || attribute.name.compare(u"src", Qt::CaseInsensitive) != 0)
                continue;
            if (const std::optional<QString> address = readdress(with_references_read(attribute.value))) {
                out += body.sliced(copied, attribute.value_start - copied);
                out += u'"' + attribute_escaped(*address) + u'"';
                copied = attribute.value_end;
            }
            break; // a browser takes the first src
        }
    }
    return out + body.sliced(copied);
}

std::optional<QString> image_address_for_copy(const QString &address, const QString &document_folder,
                                              const std::optional<QString> &copy_folder)
{
    const QUrl url(address);
    // A drive path such as C:/a.png parses with the scheme "c", so it is kept like a web address.
    if (address.isEmpty() || address.startsWith(u'/') || address.startsWith(u'#') || address.startsWith(u'\\')
        || !url.isValid() || !url.scheme().isEmpty() || document_folder.isEmpty())
        return std::nullopt;
    // Canonical paths make a folder reached through a link count as the same folder.
    if (copy_folder && QFileInfo(*copy_folder).canonicalFilePath() == QFileInfo(document_folder).canonicalFilePath())
        return std::nullopt;
    // The path is decoded because the file functions take plain names. From /home/kim/notes,
    // "img/a%20b.png" becomes /home/kim/notes/img/a b.png, and a copy in /home/kim/out gets
    // "../notes/img/a%20b.png".
    const QString file = QDir::cleanPath(document_folder + u'/' + url.path(QUrl::FullyDecoded));
    QUrl copy_url = QUrl::fromLocalFile(file);
    // On another drive no relative path leads there: the file's own URL does.
    if (QString relative = copy_folder ? QDir(*copy_folder).relativeFilePath(file) : QString();
        copy_folder && !QDir::isAbsolutePath(relative)) {
        // A first segment with a colon would read as a scheme.
        if (relative.section(u'/', 0, 0).contains(u':'))
            relative.prepend(u"./"_s);
        // Starting from an empty URL drops the file scheme, so the result is a relative reference.
        copy_url = QUrl();
        copy_url.setPath(relative);
    }
    // Query and fragment are carried over still encoded, so an escaped delimiter inside them does
    // not turn into a real one.
    if (url.hasQuery())
        copy_url.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    if (url.hasFragment())
        copy_url.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return copy_url.toString(QUrl::FullyEncoded);
}
