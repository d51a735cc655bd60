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

// Kept from one conversion to the next: a refresh converts a text about as long as the last
// one, and writing into warm buffers spares the page faults of fresh multi-megabyte ones. The
// fragment is handed out shared; once its holder lets it go, the next conversion writes into
// the same memory again.
struct ConversionBuffers {
    QByteArray markdown;
    HtmlBody body;
};

ConversionBuffers &conversion_buffers()
{
    static ConversionBuffers buffers;
    return buffers;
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

std::optional<HtmlBody> convert_markdown_to_utf8(QStringView text)
{
    const MdParseFunction parse = markdown_parser().parse;
    if (!parse)
        return std::nullopt;
    ConversionBuffers &buffers = conversion_buffers();
    write_utf8(text, buffers.markdown);
    if (!render_html(parse, std::string_view(buffers.markdown.constData(), buffers.markdown.size()), buffers.body))
        return std::nullopt;
    return buffers.body;
}

std::optional<QString> convert_markdown(QStringView text)
{
    const std::optional<HtmlBody> body = convert_markdown_to_utf8(text);
    if (!body)
        return std::nullopt;
    return QString::fromUtf8(body->html);
}

QString render_markdown(const QString &text)
{
    return convert_markdown(text).value_or(QString());
}
