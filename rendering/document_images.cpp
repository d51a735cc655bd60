// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/document_images.h"

#include "documents/regular_file.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Decides which image files a document's pages may show, reads them, and maps between document
// folders and page URL paths. read_document_image runs the chain: image_file_within holds the path
// against the folder that image_bounds chose, read_regular_file fetches the bytes up to the size
// limit, and image_type_of judges their content; a failure at one step ends it with nothing.
// page_url_path puts the view's id before the folder, and file_of_url_path takes it off again.
bool is_xml_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether the text, after an XML declaration, comments, a document type and white space,
// begins with an svg element.
bool begins_svg_document(QByteArrayView text)
{
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    // Each pass drops white space and one leading piece, so the text shrinks until something else
    // comes first.
    while (true) {
        qsizetype start = 0;
        while (start < text.size() && is_xml_space(text[start]))
            ++start;
        text = text.sliced(start);
        // Comments are tested before other declarations, because a comment may hold a ">" ahead of
        // its real end.
        QByteArrayView close;
        if (text.startsWith("<?"))
            close = "?>";
        else if (text.startsWith("<!--"))
            close = "-->";
        else if (text.startsWith("<!"))
            close = ">";
        else
            break;
        // A piece that does not close within the given bytes counts as not SVG.
        const qsizetype end = text.indexOf(close);
        if (end < 0)
            return false;
        text = text.sliced(end + close.size());
    }
    return text.startsWith("<svg") && text.size() > 4
           && (is_xml_space(text[4]) || text[4] == '>' || text[4] == '/');
}

// Whether `path` is `folder` or inside it; both canonical.
bool is_inside(const QString &path, const QString &folder)
{
    // The added slash keeps /home/kimberly from counting as inside /home/kim; the root folder
    // already ends in one.
    return !path.isEmpty() && !folder.isEmpty()
           && (path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/'));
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
    // Bytes 4 to 7 hold the RIFF size, which differs from file to file, so they are not compared.
    if (head.size() >= 12 && head.startsWith("RIFF") && head.sliced(8, 4) == "WEBP")
        return "image/webp";
    if (begins_svg_document(head))
        return "image/svg+xml";
    return {};
}

QString image_bounds(const QString &document_folder, const QString &home)
{
    if (document_folder.isEmpty())
        return {};
    const QString folder = QFileInfo(document_folder).canonicalFilePath();
    const QString home_folder = QFileInfo(home).canonicalFilePath();
    // A home of "/" is passed over, since every folder lies inside it and the bounds would be the
    // whole file system.
    if (!home_folder.isEmpty() && home_folder != u"/"_s && is_inside(folder, home_folder))
        return home_folder;
    return folder;
}

std::optional<QString> image_file_within(const QString &bounds, const QString &path)
{
    if (bounds.isEmpty() || path.contains(QChar(0)))
        return std::nullopt;
    const QFileInfo file(path);
    // The canonical path is what gets judged, so a link inside the bounds that leads outside is
    // refused; the path handed back is still the one given.
    if (!file.isFile() || !is_inside(file.canonicalFilePath(), bounds))
        return std::nullopt;
    return path;
}

std::optional<DocumentImage> read_document_image(const QString &bounds, const QString &path)
{
    const std::optional<QString> file = image_file_within(bounds, path);
    if (!file)
        return std::nullopt;
    FileBytes read = read_regular_file(*file, MAX_IMAGE_BYTES);
    if (!read.bytes)
        return std::nullopt;
    // The minimum is needed because first() must not ask for more bytes than a short file has.
    QByteArray type = image_type_of(QByteArrayView(*read.bytes).first(std::min(read.bytes->size(), IMAGE_HEAD_SIZE)));
    if (type.isEmpty())
        return std::nullopt;
    return DocumentImage{*file, std::move(type), *std::move(read.bytes)};
}

QString page_url_path(const QString &view_id, const QString &document_folder)
{
    QString path = u'/' + view_id + QDir::cleanPath(document_folder);
    // Without the final slash a browser would drop the last folder when resolving a relative
    // address.
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

std::optional<QString> file_of_url_path(const QString &view_id, const QString &document_folder,
                                        const QString &url_path)
{
    const QString view_prefix = u'/' + view_id + u'/';
    if (!url_path.startsWith(view_prefix))
        return url_path;
    if (document_folder.isEmpty())
        return std::nullopt;
    // Keeps the prefix's last slash: for "/view-1f/home/kim/a.png" the prefix has 9 characters,
    // and slicing at 8 gives "/home/kim/a.png".
    return url_path.sliced(view_prefix.size() - 1);
}
