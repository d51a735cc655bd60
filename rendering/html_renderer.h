// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/html_body.h"

#include <md4c.h>

#include <QByteArray>

#include <optional>
#include <string_view>

// md4c's md_parse, as resolved from the library loaded at run time.
using MdParseFunction = int (*)(const MD_CHAR *text, MD_SIZE size, const MD_PARSER *parser,
                                void *userdata);

// The HTML fragment of a UTF-8 Markdown text in GitHub's dialect, with a hard break for every
// newline and GitHub's tag filter over raw HTML; nothing when the parser fails. The fragment runs
// no script: raw HTML keeps no event handlers, and no link or image (raw or in Markdown) keeps
// a script URL, nor a data: URL outside images.
std::optional<QByteArray> render_html(MdParseFunction parse, std::string_view markdown);

// The same into `body`, whose content it replaces, with the fragment's top-level blocks; false
// when the parser fails. A buffer kept from one call to the next keeps its memory while no copy
// of it is held elsewhere.
bool render_html(MdParseFunction parse, std::string_view markdown, HtmlBody &body);
