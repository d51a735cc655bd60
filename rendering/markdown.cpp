// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/markdown.h"

#include "rendering/html_renderer.h"

#include <QByteArray>
#include <QLibrary>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace {

// libmd4c.so.0 on Linux, md4c.dll on Windows; kept loaded for the life of the process.
struct MarkdownParser {
    QLibrary library{u"md4c"_s, 0};
    MdParseFunction parse = reinterpret_cast<MdParseFunction>(library.resolve("md_parse"));
};

const MarkdownParser &markdown_parser()
{
    static const MarkdownParser parser;
    return parser;
}

qsizetype surrogate_pairs(QStringView text)
{
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
            ++pairs;
            ++i;
        }
    }
    return pairs;
}

// The length of `text` in UTF-8, every lone surrogate counted as the replacement character.
// Counted first, a buffer holds just the text: room for the encoder's three bytes a character
// took 21 MiB more than the text at 10 MB. A unit takes one byte, a second from U+0080 and a
// third from U+0800; a surrogate pair takes four bytes for two units. The loop without
// branches runs in vector instructions.
qsizetype utf8_size(QStringView text)
{
    qsizetype size = text.size();
    qsizetype surrogates = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        size += qsizetype(unit >= 0x80) + qsizetype(unit >= 0x800);
        surrogates += qsizetype((unit & 0xF800) == 0xD800);
    }
    return surrogates > 0 ? size - 2 * surrogate_pairs(text) : size;
}

// Stateless, the encoder writes the replacement character for every lone surrogate, which
// says what it was (QString::toUtf8 writes '?'), also at the very end of the text.
char *encode_utf8(QStringView text, char *out)
{
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    return encoder.appendToBuffer(out, text);
}

void write_utf8(QStringView text, QByteArray &utf8)
{
    utf8.resize(utf8_size(text));
    [[maybe_unused]] const char *end = encode_utf8(text, utf8.data());
    Q_ASSERT(end == utf8.constData() + utf8.size());
}

} // namespace

bool load_markdown_parser(QString *error)
{
    const MarkdownParser &parser = markdown_parser();
    if (!parser.parse && error)
        *error = parser.library.errorString();
    return parser.parse != nullptr;
}

MdParseFunction markdown_parse_function()
{
    return markdown_parser().parse;
}

std::string markdown_utf8(QStringView text)
{
    std::string utf8(std::size_t(utf8_size(text)), '\0');
    [[maybe_unused]] const char *end = encode_utf8(text, utf8.data());
    Q_ASSERT(end == utf8.data() + utf8.size());
    return utf8;
}

std::optional<HtmlBody> MarkdownConverter::convert(QStringView text)
{
    const MdParseFunction parse = markdown_parser().parse;
    if (!parse)
        return std::nullopt;
    write_utf8(text, _markdown);
    if (!render_html(parse, std::string_view(_markdown.constData(), _markdown.size()), _body))
        return std::nullopt;
    return _body;
}

std::optional<QString> convert_markdown(QStringView text)
{
    const std::optional<HtmlBody> body = MarkdownConverter().convert(text);
    if (!body)
        return std::nullopt;
    return QString::fromUtf8(body->html);
}

QString render_markdown(const QString &text)
{
    return convert_markdown(text).value_or(QString());
}
