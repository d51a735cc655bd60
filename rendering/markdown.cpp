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

// Stateless, the encoder writes the replacement character for every lone surrogate, which
// says what it was (QString::toUtf8 writes '?'), also at the very end of the text.
void write_utf8(QStringView text, QByteArray &utf8)
{
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    utf8.resize(encoder.requiredSpace(text.size()));
    const char *end = encoder.appendToBuffer(utf8.data(), text);
    utf8.truncate(end - utf8.constData());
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
    QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    std::string utf8(std::size_t(encoder.requiredSpace(text.size())), '\0');
    const char *end = encoder.appendToBuffer(utf8.data(), text);
    utf8.resize(std::size_t(end - utf8.data()));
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
