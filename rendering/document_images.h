// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// How many first bytes of a file image_type_of needs at most.
inline constexpr qsizetype IMAGE_HEAD_SIZE = 4096;

// The MIME type of an image that the preview shows, told by the file's first bytes: PNG, JPEG,
// GIF, WebP, or SVG (an XML document whose first element is svg); empty for anything else,
// whatever the file's name.
QByteArray image_type_of(QByteArrayView head);

// The folder whose images a document's pages may show, links followed: the user's home folder
// for a document inside it, so that "../" reaches the user's other folders; else the
// document's own folder. Empty for an untitled document.
QString image_bounds(const QString &document_folder, const QString &home);

// The file at the absolute `path` when it is, after following links, a regular file inside
// `bounds` (as image_bounds gives it). Whether it is an image is for image_type_of to tell.
std::optional<QString> image_file_within(const QString &bounds, const QString &path);

// The largest image file that is shown: far above any photograph, far below what would hold
// the program up while it is read.
inline constexpr qint64 MAX_IMAGE_BYTES = qint64(64) * 1024 * 1024;

struct DocumentImage {
    QString file;
    QByteArray type; // as image_type_of gives it
    QByteArray bytes;
};

// The image at `path` (as image_file_within finds it in `bounds`), read whole at once: nothing
// when the path names no regular file of at most MAX_IMAGE_BYTES, or one that is not an image
// by its content. What is read is what was opened, looked at again on the open file, so a
// FIFO or device renamed over the image is refused, never waited on.
std::optional<DocumentImage> read_document_image(const QString &bounds, const QString &path);

// The path of a view's page URLs: the view's id, then the absolute path of the document's
// folder ("/view-1f/home/kim/notes/"), so that the browser resolves the page's relative paths,
// "../" among them, as the file system does; the id alone for an untitled document.
QString page_url_path(const QString &view_id, const QString &document_folder);

// The file that a decoded path of a URL of the view's pages names. Below the view's id it is
// the absolute path after the id (nothing for an untitled document, whose relative paths name
// nothing); any other path was written absolute in the document and names itself.
std::optional<QString> file_of_url_path(const QString &view_id, const QString &document_folder,
                                        const QString &url_path);
