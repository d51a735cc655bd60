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

// The file that a relative image path of a document names: a path of plain names below the
// document's `folder` (no "." or ".." among them, which a browser has already resolved
// within the folder; nothing for an empty folder) that is, after following links, a regular
// file. Whether it is an image is for image_type_of to tell.
std::optional<QString> image_file_in(const QString &folder, const QString &relative_path);
