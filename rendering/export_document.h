// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The exported and printed page, with line breaks as LF. It has two places, "{title}" and
// "{body}"; every other brace belongs to its style element.
extern const QString EXPORT_HTML_TEMPLATE;

// The file name an export offers: the last component of the document's path without its
// extension, then ".html"; "document.html" for an untitled document. The extension starts
// at the last dot, but dots that begin the name never start one (".bashrc" is kept whole).
QString default_export_name(const std::optional<QString> &current_file);

// EXPORT_HTML_TEMPLATE with its two places filled once: the title with &, < and >
// escaped, the body as it is. Nothing in either is read as a place.
QString fill_export_template(QStringView title, QStringView body);
