// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

// What a URL of the document is for: only an image may be a data: URL.
enum class UrlUse { Link, Image };

// Whether a URL, with its character references translated, may stand in the page: never when
// it runs script (javascript:, vbscript:), and outside images never as a data: URL.
bool is_allowed_url(std::string_view url, UrlUse use);

// Appends the raw HTML of a document to `out` in a form that runs no script, read as a browser
// reads it: GitHub's tag filter (a '<' that opens or closes a script, style, title, frame or
// similar element, and here also base, noscript, meta, link, object and embed, is written as
// "&lt;"), event-handler attributes, attributes with a URL that is not allowed and style
// attributes that would fetch something (url(), image-set()) left out, and a comment that does
// not end within `html` closed at its end; other markup that does not end within `html` is left
// out with all that follows it, as a browser hides markup left open at the end of a page, so
// that a browser reads what follows `html` as markup again. Declarations, processing
// instructions and CDATA sections, which a browser reads as comments that end at the first '>',
// stay.
void append_filtered_raw_html(std::string &out, std::string_view html);
