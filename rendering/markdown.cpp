#include "rendering/markdown.h"

#include "rendering/html_renderer.h"

#include <QByteArray>
#include <QLibrary>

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

// QString::toUtf8 writes a lone surrogate as '?'; the replacement character says what it is.
QByteArray to_utf8(QStringView text)
{
    if (text.isValidUtf16())
        return text.toUtf8();
    QString repaired;
    repaired.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            repaired += c;
            repaired += text[++i];
        } else {
            repaired += c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c;
        }
    }
    return repaired.toUtf8();
}

} // namespace

bool load_markdown_parser(QString *error)
{
    const MarkdownParser &parser = markdown_parser();
    if (!parser.parse && error)
        *error = parser.library.errorString();
    return parser.parse != nullptr;
}

std::optional<QString> convert_markdown(QStringView text)
{
    const MdParseFunction parse = markdown_parser().parse;
    if (!parse)
        return std::nullopt;
    const QByteArray markdown = to_utf8(text);
    const std::optional<std::string> html
        = render_html(parse, std::string_view(markdown.constData(), markdown.size()));
    if (!html)
        return std::nullopt;
    return QString::fromUtf8(html->data(), static_cast<qsizetype>(html->size()));
}

QString render_markdown(const QString &text)
{
    return convert_markdown(text).value_or(QString());
}
