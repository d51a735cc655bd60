// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// A link that GitHub makes of plain text: `text.substr(begin, end - begin)` is shown, and the
// link goes to `scheme` followed by that text.
struct Autolink {
    std::size_t begin;
    std::size_t end;
    std::string_view scheme; // "http://" before www., "mailto:" before a bare address, else empty
};

// The first of GitHub's extended autolinks in a piece of plain text at or after `from`: www. and
// http://, https://, ftp:// URLs, mail addresses, also after mailto: and xmpp:. A URL runs to
// white space or '<', without trailing punctuation, an unbalanced ')' or a character reference
// at its end. A link begins a line or follows white space, '*', '_', '~' or '(' (`before` stands
// for what precedes the piece: '\n' at the start of a line), a URL with its scheme also a quote.
// URLs come before addresses where both could be read, as GitHub finds addresses in the text
// that is left over; an address may follow anything but the characters of its own.
std::optional<Autolink> next_autolink(std::string_view text, std::size_t from, char before);

// Whether `text` holds a character that an autolink needs (':', 'w' or '@'): a quick test that
// spares most pieces the search.
bool may_hold_autolink(std::string_view text);
