// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Export and print: the document as a standalone page, saved where the user chooses or
// written to the temporary folder and opened in the web browser for printing.
#include "app/editor_window.h"

#include "app/app_constants.h"
#include "app/dialogs.h"
#include "documents/document_file.h"
#include "editing/editing_area.h"
#include "rendering/copy_images.h"
#include "rendering/export_document.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QList<Dialogs::FileFilter> EXPORT_FILTERS = {
    {u"HTML"_s, u"*.html"_s},
    {u"모든 파일"_s, u"*.*"_s},
};

const QString CONVERSION_FAILED = u"마크다운을 HTML로 변환하지 못했습니다"_s;

struct PrintFile {
    std::optional<QString> path; // absolute
    QString error;
};

// A new file that no one else had, kept after the program ends so the browser can read it.
PrintFile write_print_file(const QByteArray &bytes)
{
    // Qt names no folder when TMPDIR names a missing one; the bare file name would then land
    // in the root folder.
    const QString folder = QDir::tempPath();
    if (folder.isEmpty())
        return {std::nullopt, u"임시 폴더를 찾을 수 없습니다"_s};
    QTemporaryFile file(folder + u"/md_print_XXXXXX.html"_s);
    file.setAutoRemove(false);
    if (!file.open())
        return {std::nullopt, file.errorString()};
    if (file.write(bytes) != bytes.size() || !file.flush())
        return {std::nullopt, file.errorString()};
    return {QFileInfo(file.fileName()).absoluteFilePath(), {}};
}

// The standard file URL: "#", "?", "%" and spaces are encoded, so it names the file itself.
QUrl file_url(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

} // namespace

// The copy's images name the files the preview shows: its relative paths hold beside the
// document, are rewritten from another folder, and are absolute file URLs in a printed page.
std::optional<QString> EditorWindow::_build_export_html(const std::optional<QString> &copy_folder)
{
    const QString title = document_name(document_path());
    const std::optional<HtmlBody> body = _render_html_body();
    if (!body)
        return std::nullopt;
    const QString html = QString::fromUtf8(body->html);
    if (!document_path())
        return fill_export_template(title, html);
    const QString document_folder = QFileInfo(*document_path()).absolutePath();
    return fill_export_template(title, readdress_images(html, [&](const QString &address) {
                                    return image_address_for_copy(address, document_folder, copy_folder);
                                }));
}

void EditorWindow::export_html()
{
    const std::optional<QString> path
        = _context.dialogs->save_file_name(this, EXPORT_FILTERS, u".html"_s, default_export_name(document_path()));
    if (!path)
        return;
    const std::optional<QString> page = _build_export_html(QFileInfo(*path).absolutePath());
    const std::optional<QString> error
        = page ? write_file_atomically(*path, encode_document(*page)) : CONVERSION_FAILED;
    if (error) {
        _context.dialogs->error(this, APP_TITLE, u"내보내기 실패:\n"_s + *error);
        return;
    }
    _set_status(u"HTML 저장됨: "_s + *path);
    if (_context.dialogs->ask_yes_no(this, APP_TITLE,
                                     u"HTML 파일이 저장되었습니다.\n지금 브라우저에서 열어볼까요?"_s))
        _context.open_url(file_url(*path));
}

void EditorWindow::print_document()
{
    const std::optional<QString> page = _build_export_html(std::nullopt);
    const PrintFile file
        = page ? write_print_file(encode_document(*page)) : PrintFile{std::nullopt, CONVERSION_FAILED};
    if (!file.path) {
        _context.dialogs->error(this, APP_TITLE, u"인쇄 실패:\n"_s + file.error);
        return;
    }
    // Without a browser nothing prints; the user can still open the file by hand.
    if (_context.open_url(file_url(*file.path)))
        _set_status(u"브라우저에서 인쇄 대화상자를 여세요 (Ctrl+P)"_s);
    else
        _set_status(u"브라우저를 열 수 없습니다. 인쇄용 파일: "_s + QDir::toNativeSeparators(*file.path));
}
