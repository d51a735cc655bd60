// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// The body fragment with the address of every image (the src of each img element, as the
// converter and the document's own HTML write it) given to `readdress`, which gives it anew
// or nothing to keep it. Addresses are taken with their character references read and written
// back double-quoted; nothing else of the fragment changes.
QString readdress_images(QStringView body, const std::function<std::optional<QString>(const QString &)> &readdress);

// A relative image address of a document in `document_folder` (absolute), as a copy of the
// page written into `copy_folder` names the same file: relative to that folder, or, for no
// folder (the printed page in the temporary folder), an absolute file URL. Nothing for an
// address that is not a relative path (a web, data or file URL, an absolute path, a fragment),
// or where the copy is written beside the document and every relative path holds as written.
std::optional<QString> image_address_for_copy(const QString &address, const QString &document_folder,
                                              const std::optional<QString> &copy_folder);
