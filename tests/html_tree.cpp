// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "html_tree.h"

#include "rendering/html_entities.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Turns HTML into a list of nodes and writes that list out as comparable lines. TreeReader goes
// through the input once: its methods share the position `at`, gather translated characters in
// `text`, and move them to `nodes` when a tag begins. html_tree then joins neighbouring texts and
// settles white space, which needs the nodes on both sides and so cannot be done while reading.
// Tags stay in source order; nesting is neither checked nor repaired.
const QSet<QString> BLOCK_ELEMENTS = {
    u"address"_s, u"article"_s, u"aside"_s, u"blockquote"_s, u"body"_s, u"center"_s, u"dd"_s,
    u"details"_s, u"dialog"_s, u"div"_s, u"dl"_s, u"dt"_s, u"fieldset"_s, u"figcaption"_s,
    u"figure"_s, u"footer"_s, u"form"_s, u"h1"_s, u"h2"_s, u"h3"_s, u"h4"_s, u"h5"_s, u"h6"_s,
    u"header"_s, u"hr"_s, u"html"_s, u"li"_s, u"main"_s, u"nav"_s, u"ol"_s, u"p"_s, u"pre"_s,
    u"section"_s, u"summary"_s, u"table"_s, u"tbody"_s, u"td"_s, u"tfoot"_s, u"th"_s,
    u"thead"_s, u"tr"_s, u"ul"_s,
};

// Elements whose content a browser reads as text up to their end tag.
const QSet<QString> RAW_TEXT_ELEMENTS = {
    u"script"_s, u"style"_s, u"textarea"_s, u"title"_s, u"xmp"_s, u"iframe"_s, u"noembed"_s,
    u"noframes"_s, u"plaintext"_s,
};

// Narrower than QChar::isSpace on purpose: a no-break space is content in HTML and must not be
// collapsed.
bool is_space(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool is_ascii_alpha(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The characters of the reference at `at`, or its '&' alone when it is none.
QString reference_at(QStringView html, qsizetype &at)
{
    const QStringView rest = html.mid(at + 1);
    const qsizetype semicolon = rest.indexOf(u';');
    // An '&' with no semicolon near enough, or directly before one as in "&;", stays plain text.
    if (semicolon > 0 && semicolon <= 32) {
        const QStringView reference = rest.first(semicolon);
        if (reference.startsWith(u'#')) {
            // For "&#x41;" the reference is "#x41", so two characters are skipped and "41" is read
            // in base 16, giving 'A'. The semicolon is at 4 in `rest`, and `at` moves on by 6, the
            // whole reference.
            const bool hexadecimal = reference.size() > 1 && (reference[1] == u'x' || reference[1] == u'X');
            bool ok = false;
            uint code_point = reference.mid(hexadecimal ? 2 : 1).toUInt(&ok, hexadecimal ? 16 : 10);
            if (ok) {
                // Zero, surrogates and values past the Unicode range become the replacement
                // character, so fromUcs4 gets a valid code point.
                if (code_point == 0 || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF))
                    code_point = 0xFFFD;
                at += semicolon + 2;
                const char32_t character = code_point;
                return QString::fromUcs4(&character, 1);
            }
        } else {
            const QByteArray name = reference.toUtf8();
            const std::string_view characters = html_entity_text({name.constData(), std::size_t(name.size())});
            if (!characters.empty()) {
                at += semicolon + 2;
                return QString::fromUtf8(characters.data(), qsizetype(characters.size()));
            }
        }
    }
    // Only the '&' is consumed; the characters after it are then read as ordinary text, so an
    // unknown "&foo;" comes out unchanged.
    ++at;
    return u"&"_s;
}

// Takes a slice of its own, so a reference in an attribute value cannot run on past the end of
// that value.
QString with_references_translated(QStringView text)
{
    QString out;
    for (qsizetype at = 0; at < text.size();) {
        if (text[at] == u'&')
            out += reference_at(text, at);
        else
            out += text[at++];
    }
    return out;
}

struct Node {
    enum Kind { Text, Start, End } kind;
    QString name; // the element's, or the text
    // Already in written form, each attribute with a space before it, so that it can follow the
    // name directly.
    QString attributes;
};

class TreeReader final {
public:
    explicit TreeReader(QStringView html)
        : html(html)
    {
    }

    QList<Node> read();

private:
    void read_markup();
    void skip_to_after(QStringView end);
    void read_tag(bool end_tag);
    QString read_name();

    // Only a view: the characters must outlive the reader.
    QStringView html;
    qsizetype at = 0;
    // Text read since the last tag, not yet a node.
    QString text;
    QList<Node> nodes;
};

// Ends because each branch moves `at` forward by at least one character.
QList<Node> TreeReader::read()
{
    while (at < html.size()) {
        if (html[at] == u'<') {
            read_markup();
        } else if (html[at] == u'&') {
            text += reference_at(html, at);
        } else {
            text += html[at++];
        }
    }
    if (!text.isEmpty())
        nodes.append({Node::Text, text, {}});
    return nodes;
}

// Expects `at` on a '<'. Only a real tag ends the pending text, so "a<!-- x -->b" gives the single
// text "ab".
void TreeReader::read_markup()
{
    const QStringView rest = html.mid(at);
    const bool end_tag = rest.startsWith(u"</");
    // A tag name must begin with an ASCII letter; the '<' of "a < b" falls through to the last
    // branch and stays text.
    if (rest.size() > (end_tag ? 2 : 1) && is_ascii_alpha(rest[end_tag ? 2 : 1])) {
        if (!text.isEmpty())
            nodes.append({Node::Text, std::exchange(text, {}), {}});
        // The two short forms are complete comments and must be tried before "<!--", which would
        // search for a later end and swallow content.
        read_tag(end_tag);
    } else if (rest.startsWith(u"<!-->")) {
        at += 5;
    } else if (rest.startsWith(u"<!--->")) {
        at += 6;
    } else if (rest.startsWith(u"<!--")) {
        at += 4;
        // Whichever ending comes first closes the comment; with neither, the rest of the input
        // belongs to it.
        const qsizetype dashes = html.indexOf(u"-->", at);
        const qsizetype bang = html.indexOf(u"--!>", at);
        if (dashes < 0 && bang < 0)
            at = html.size();
        else if (bang < 0 || (dashes >= 0 && dashes < bang))
            at = dashes + 3;
        else
            at = bang + 4;
    } else if (rest.startsWith(u"<?") || rest.startsWith(u"<!") || end_tag) {
        skip_to_after(u">"); // a bogus comment, to the first '>'
    } else {
        text += html[at++];
    }
}

void TreeReader::skip_to_after(QStringView end)
{
    const qsizetype found = html.indexOf(end, at);
    at = found < 0 ? html.size() : found + end.size();
}

// Stops at '/' as well, so "<br/>" is named "br". Lower case lets names be looked up in the
// element sets.
QString TreeReader::read_name()
{
    const qsizetype begin = at;
    while (at < html.size() && !is_space(html[at]) && html[at] != u'/' && html[at] != u'>')
        ++at;
    return html.mid(begin, at - begin).toString().toLower();
}

void TreeReader::read_tag(bool end_tag)
{
    at += end_tag ? 2 : 1;
    const QString name = read_name();
    // A QMap iterates in key order, which is what sorts the attributes.
    QMap<QString, QString> attributes;
    while (at < html.size() && html[at] != u'>') {
        if (is_space(html[at]) || html[at] == u'/') {
            ++at;
            continue;
        }
        // The first character is taken whatever it is, so a stray '=' begins a name and the loop
        // still moves on.
        const qsizetype name_begin = at++;
        while (at < html.size() && !is_space(html[at]) && html[at] != u'/' && html[at] != u'>'
               && html[at] != u'=')
            ++at;
        const QString attribute = html.mid(name_begin, at - name_begin).toString().toLower();
        // Looks past white space for '=' without moving `at`, since "a b" is two attributes but "a
        // = b" is one with a value.
        qsizetype after = at;
        while (after < html.size() && is_space(html[after]))
            ++after;
        QString value;
        if (after < html.size() && html[after] == u'=') {
            at = after + 1;
            while (at < html.size() && is_space(html[at]))
                ++at;
            const QChar quote = at < html.size() ? html[at] : QChar();
            // From here `begin > at` means that the value is quoted. An unquoted one ends at white
            // space or '>' only, so in "<a href=x/>" the slash is part of the value.
            const qsizetype begin = quote == u'"' || quote == u'\'' ? at + 1 : at;
            qsizetype end = begin;
            if (begin > at) {
                end = html.indexOf(quote, begin);
                if (end < 0)
                    end = html.size();
            } else {
                while (end < html.size() && !is_space(html[end]) && html[end] != u'>')
                    ++end;
            }
            value = with_references_translated(html.mid(begin, end - begin));
            // Steps over the closing quote. When that is missing, `at` ends one past the input's
            // size, which is why the check after the loop uses >=.
            at = begin > at ? end + 1 : end;
        }
        // The first of repeated attributes wins, as in a browser.
        if (!attributes.contains(attribute))
            attributes.insert(attribute, value);
    }
    if (at >= html.size())
        return; // a tag that never closes is dropped
    ++at;
    if (name == u"li" || name == u"input")
        attributes.remove(u"class"_s);
    // An attribute without a value is written like one with an empty value: both `checked` and
    // `checked=""` give the latter.
    QString written;
    for (auto attribute = attributes.cbegin(); attribute != attributes.cend(); ++attribute)
        written += u' ' + attribute.key() + u"=\""_s + attribute.value() + u'"';
    nodes.append({end_tag ? Node::End : Node::Start, name, written});
    // Markup in here is no tag, so the content is taken whole, without translating references.
    // `at` is left on the end tag, which read_markup then reads as usual.
    if (!end_tag && RAW_TEXT_ELEMENTS.contains(name)) {
        const qsizetype end = html.indexOf(QString(u"</"_s + name), at, Qt::CaseInsensitive);
        const qsizetype text_end = end < 0 ? html.size() : end;
        nodes.append({Node::Text, html.mid(at, text_end - at).toString(), {}});
        at = text_end;
    }
}

// Keeps one space at either end, as " a \n b " becomes " a b ": whether an outer space counts
// depends on the neighbouring nodes, which the caller knows.
QString collapsed(const QString &text)
{
    QString out;
    bool space = false;
    for (const QChar c : text) {
        if (is_space(c)) {
            space = true;
            continue;
        }
        if (space)
            out += u' ';
        out += c;
        space = false;
    }
    if (space)
        out += u' ';
    return out;
}

// The start and end of the list count as edges too, and the range is checked before the node is
// looked at.
bool is_block_edge(const QList<Node> &nodes, qsizetype i)
{
    return i < 0 || i >= nodes.size()
           || (nodes[i].kind != Node::Text && BLOCK_ELEMENTS.contains(nodes[i].name));
}

} // namespace

QString html_tree(QStringView html)
{
    // Line breaks become white space, and neighbouring texts one text.
    QList<Node> nodes;
    for (Node &node : TreeReader(html).read()) {
        // Done before the joining below, so "a <br> b" becomes one text whose white space
        // collapses to a single space. Inside pre the line break is kept.
        if (node.kind != Node::Text && node.name == u"br")
            node = {Node::Text, u"\n"_s, {}};
        if (node.kind == Node::Text && !nodes.isEmpty() && nodes.back().kind == Node::Text)
            nodes.back().name += node.name;
        else
            nodes.append(node);
    }
    QStringList lines;
    int pre_depth = 0;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const Node &node = nodes[i];
        if (node.kind == Node::Start) {
            lines << u"<"_s + node.name + node.attributes + u">"_s;
        } else if (node.kind == Node::End) {
            lines << u"</"_s + node.name + u">"_s;
        } else {
            QString text = node.name;
            if (pre_depth == 0) {
                text = collapsed(text);
                // In "<p> a <em>b</em></p>" the text " a " loses its first space, next to the p,
                // but keeps the last one, which separates it from the inline em.
                if (is_block_edge(nodes, i - 1) && text.startsWith(u' '))
                    text.remove(0, 1);
                if (is_block_edge(nodes, i + 1) && text.endsWith(u' '))
                    text.chop(1);
            }
            // White space that only separates blocks is empty by now and gives no line.
            if (!text.isEmpty())
                lines << u"\""_s + text + u"\""_s;
        }
        // A depth rather than a flag, so that the end of a nested pre does not end the exact text
        // of the outer one.
        if (node.kind != Node::Text && node.name == u"pre")
            pre_depth += node.kind == Node::Start ? 1 : -1;
    }
    return lines.join(u'\n');
}
