// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/html_body.h"
#include "rendering/html_renderer.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <string>

// Makes md4c's parser available (loaded once, at run time). On failure returns false and,
// when asked, the loader's description of why.
bool load_markdown_parser(QString *error = nullptr);

// md4c's md_parse, or null when the parser is missing. Loads the parser on first use.
MdParseFunction markdown_parse_function();

// `text` in UTF-8 as the converter reads it: every lone surrogate as the replacement character.
std::string markdown_utf8(QStringView text);

// Converts Markdown texts (GitHub's dialect, a hard break for every newline) into HTML body
// fragments. It keeps its buffers from one conversion to the next: a refresh converts a text
// about as long as the last one, and writing into warm buffers spares the page faults of fresh
// multi-megabyte ones. The fragment is handed out shared; once its holder lets it go, the next
// conversion writes into the same memory again.
class MarkdownConverter final
{
public:
    // The HTML fragment of `text` as UTF-8, with its top-level blocks, or nothing when the
    // parser is missing or fails. Loads the parser on first use.
    std::optional<HtmlBody> convert(QStringView text);

private:
    QByteArray _markdown; // the text in UTF-8
    HtmlBody _body;
};

// The HTML fragment of a Markdown text as text, converted by a converter of its own.
std::optional<QString> convert_markdown(QStringView text);

// convert_markdown, with an empty fragment where it gives nothing.
QString render_markdown(const QString &text);
