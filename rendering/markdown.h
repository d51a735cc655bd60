// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/html_body.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// Makes md4c's parser available (loaded once, at run time). On failure returns false and,
// when asked, the loader's description of why.
bool load_markdown_parser(QString *error = nullptr);

// The HTML fragment of a Markdown text (GitHub's dialect, a hard break for every newline)
// as UTF-8, with its top-level blocks, or nothing when the parser is missing or fails. Loads
// the parser on first use.
std::optional<HtmlBody> convert_markdown_to_utf8(QStringView text);

// convert_markdown_to_utf8, as text.
std::optional<QString> convert_markdown(QStringView text);

// convert_markdown, with an empty fragment where it gives nothing.
QString render_markdown(const QString &text);
