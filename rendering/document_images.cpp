// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/document_images.h"

#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Tells an image's type from the first bytes of its file, and turns a document's relative image
// path into a path on disk. Fixed signatures are compared first; the walk past an XML prolog runs
// when none of them matched. Failure shows as an empty type or no path.
bool is_xml_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether the text, after an XML declaration, comments, a document type and white space,
// begins with an svg element.
bool begins_svg_document(QByteArrayView text)
{
    // A byte order mark is not XML white space, so the loop below would stop at it.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    while (true) {
        qsizetype start = 0;
        while (start < text.size() && is_xml_space(text[start]))
            ++start;
        text = text.sliced(start);
        QByteArrayView close;
        if (text.startsWith("<?"))
            close = "?>";
        else if (text.startsWith("<!--"))
            close = "-->";
        else if (text.startsWith("<!"))
            close = ">";
        else
            break;
        // An item that is not closed within the given bytes hides what follows it, so the text
        // counts as no SVG.
        const qsizetype end = text.indexOf(close);
        if (end < 0)
            return false;
        text = text.sliced(end + close.size());
    }
    // The byte after the name must end it: "<svg>" passes, "<svgx" and a text cut right after
    // "<svg" do not.
    return text.startsWith("<svg") && text.size() > 4
           && (is_xml_space(text[4]) || text[4] == '>' || text[4] == '/');
}

} // namespace

QByteArray image_type_of(QByteArrayView head)
{
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return "image/png";
    if (head.startsWith("\xFF\xD8\xFF"))
        return "image/jpeg";
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return "image/gif";
    // RIFF holds other formats too, so the name at byte 8 decides; the size test keeps that slice
    // in range.
    if (head.size() >= 12 && head.startsWith("RIFF") && head.sliced(8, 4) == "WEBP")
        return "image/webp";
    if (begins_svg_document(head))
        return "image/svg+xml";
    return {};
}

std::optional<QString> image_file_in(const QString &folder, const QString &relative_path)
{
    if (folder.isEmpty() || relative_path.isEmpty())
        return std::nullopt;
    for (const QString &name : relative_path.split(u'/')) {
        // An empty name stands for a leading, trailing or doubled slash: "/a.png" splits into ""
        // and "a.png".
        if (name.isEmpty() || name == u"."_s || name == u".."_s || name.contains(QChar(0)))
            return std::nullopt;
    }
    const QString path = folder + u'/' + relative_path;
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}
