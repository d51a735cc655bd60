// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Markdown converter over any text. Input: one text (see texts_of).
#include "fuzz/fuzz_support.h"

#include "rendering/markdown.h"

#include <array>

namespace {

// The raw HTML tags that the converter disarms (GitHub's tag filter, base and noscript),
// whatever it makes of the text.
constexpr std::array<QStringView, 11> FILTERED_TAGS = {
    u"title", u"textarea", u"style", u"xmp", u"iframe", u"noembed", u"noframes", u"script", u"plaintext",
    u"base", u"noscript",
};

bool is_html_space(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

// Whether a tag that a browser reads as one of the filtered ones opens or closes at `at`.
bool opens_filtered_tag(QStringView html, qsizetype at)
{
    qsizetype name = at + 1;
    if (name < html.size() && html[name] == u'/')
        ++name;
    for (const QStringView tag : FILTERED_TAGS) {
        const QStringView rest = html.sliced(name);
        if (!rest.startsWith(tag, Qt::CaseInsensitive) || rest.size() == tag.size())
            continue;
        const QChar after = rest[tag.size()];
        if (is_html_space(after) || after == u'>' || rest.sliced(tag.size()).startsWith(u"/>"))
            return true;
    }
    return false;
}

// Lines as md4c counts them: CR LF, CR and LF each end one.
int line_count(QStringView text)
{
    int lines = 1;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
            ++at;
        if (text[at] == u'\r' || text[at] == u'\n')
            ++lines;
    }
    return lines;
}

// Without raw HTML in the text, links come only from Markdown and from the autolinks found in
// plain text: none may open inside another, nor inside code.
bool links_stand_alone(QStringView html)
{
    int links = 0;
    int code = 0;
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at + 1)) {
        const QStringView tag = html.sliced(at);
        if (tag.startsWith(u"<a ")) {
            if (links > 0 || code > 0)
                return false;
            ++links;
        } else if (tag.startsWith(u"</a>")) {
            --links;
        } else if (tag.startsWith(u"<code")) {
            ++code;
        } else if (tag.startsWith(u"</code>")) {
            --code;
        }
    }
    return links == 0 && code == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QString error;
    if (!load_markdown_parser(&error)) {
        std::fprintf(stderr, "md4c's parser is missing: %s\n", qPrintable(error));
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = texts_of(input_of(data, size), 1).first();
    const std::optional<QString> html = convert_markdown(text);
    require(html.has_value(), "every text converts");
    require(!html->contains(QChar(0)), "no NUL character reaches the page");
    for (qsizetype at = html->indexOf(u'<'); at >= 0; at = html->indexOf(u'<', at + 1))
        require(!opens_filtered_tag(*html, at), "no filtered tag is left in the page");
    if (!text.contains(u'<'))
        require(links_stand_alone(*html), "no link opens in a link or in code");
    const std::optional<HtmlBody> body = MarkdownConverter().convert(text);
    require(body.has_value(), "every text converts with its blocks");
    // Only a block without text, squeezed out by a fence left open above it, shares a line.
    BodyBlock previous{0, false, 0, -1};
    for (const BodyBlock &block : body->blocks) {
        require(block.first_line <= block.last_line, "each block has lines");
        require(block.first_line > previous.last_line
                    || (block.first_line == previous.last_line && block.last_line == block.first_line),
                "the blocks' lines follow the order of the text");
        previous = block;
    }
    require(previous.last_line < line_count(text), "no block reaches past the text's last line");
    return 0;
}
