// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/outline_headings.h"

#include "rendering/html_entities.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

namespace {

// The level of a block written as "<hN>...</hN>\n", as the renderer writes a heading; 0 for
// any other block.
int heading_level(std::string_view block)
{
    // The size test comes first so that block[2] and block[3] can be read. Ten bytes is the
    // shortest match, an empty heading: four for "<h1>" and six for "</h1>\n". "<hr>" falls out at
    // the digit, and a tag with attributes at the '>'.
    if (block.size() < 10 || !block.starts_with("<h") || block[2] < '1' || block[2] > '6' || block[3] != '>')
        return 0;
    // Built from the opening digit, so that a block opening with <h1> and ending in </h2> gives 0.
    const std::string closing = std::string("</h") + block[2] + ">\n";
    return block.ends_with(closing) ? block[2] - '0' : 0;
}

void append_code_point(std::string &utf8, char32_t code_point)
{
    // Zero, surrogates and values past U+10FFFF become the replacement character, so that the
    // bytes written below are valid UTF-8.
    if (code_point == 0 || (code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF)
        code_point = 0xFFFD;
    if (code_point < 0x80) {
        utf8 += char(code_point);
    } else if (code_point < 0x800) {
        // The lead byte holds the high bits, and each byte after it six more: U+00E9 gives C3 A9,
        // and U+20AC, a branch further down, E2 82 AC.
        utf8 += char(0xC0 | (code_point >> 6));
        utf8 += char(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        utf8 += char(0xE0 | (code_point >> 12));
        utf8 += char(0x80 | ((code_point >> 6) & 0x3F));
        utf8 += char(0x80 | (code_point & 0x3F));
    } else {
        utf8 += char(0xF0 | (code_point >> 18));
        utf8 += char(0x80 | ((code_point >> 12) & 0x3F));
        utf8 += char(0x80 | ((code_point >> 6) & 0x3F));
        utf8 += char(0x80 | (code_point & 0x3F));
    }
}

// Appends the characters of HTML text, its character references translated; a reference that
// names nothing stays as written.
void append_unescaped(std::string &out, std::string_view html)
{
    // Each pass that goes on takes at least the '&' off the front, so the loop ends.
    while (!html.empty()) {
        const std::size_t amp = html.find('&');
        out += html.substr(0, amp);
        if (amp == std::string_view::npos)
            return;
        html.remove_prefix(amp);
        const std::size_t semicolon = html.find(';');
        // The reference is what stands between '&' and ';', at most 39 characters. Without a near
        // semicolon, or for "&;", it is empty and the '&' is kept as text.
        const std::string_view reference =
            semicolon == std::string_view::npos || semicolon > 40 ? std::string_view() : html.substr(1, semicolon - 1);
        std::uint32_t value = 0;
        bool translated = false;
        if (reference.starts_with('#') && reference.size() > 1) {
            const bool hexadecimal = reference[1] == 'x' || reference[1] == 'X';
            const std::string_view digits = reference.substr(hexadecimal ? 2 : 1);
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), value, hexadecimal ? 16 : 10);
            // from_chars stops at the first character that is no digit, so "12ab" counts as
            // translated only if `end` reached the end, which it did not. A number too large for
            // 32 bits gives an error and stays as written too.
            translated = !digits.empty() && error == std::errc() && end == digits.data() + digits.size();
            if (translated)
                append_code_point(out, value);
        } else if (!reference.empty()) {
            const std::string_view characters = html_entity_text(reference);
            translated = !characters.empty();
            out += characters;
        }
        if (translated) {
            html.remove_prefix(semicolon + 1);
        } else {
            // Only the '&' is passed over, since a real reference may begin before the semicolon
            // found: in "&x &amp;" the first try reads "x &amp", and the next '&' is still
            // translated.
            out += '&';
            html.remove_prefix(1);
        }
    }
}

// The alt text of an image tag, which stands for the image in the heading's text.
std::string_view alt_text(std::string_view tag)
{
    // The space before the name keeps an attribute such as data-alt from matching.
    const std::size_t at = tag.find(" alt=\"");
    if (!tag.starts_with("<img") || at == std::string_view::npos)
        return {};
    const std::string_view value = tag.substr(at + 6);
    return value.substr(0, value.find('"'));
}

// The text of a heading's HTML content: its tags left out (an image gives its alt text), its
// references translated, its line breaks turned into spaces.
QString heading_text(std::string_view content)
{
    std::string text;
    while (!content.empty()) {
        const std::size_t open = content.find('<');
        // Translated text goes straight to the output and is not searched for tags again, so
        // "&lt;b&gt;" stays visible as "<b>".
        append_unescaped(text, content.substr(0, open));
        if (open == std::string_view::npos)
            break;
        content.remove_prefix(open);
        const std::size_t close = content.find('>');
        // A '<' that is never closed takes the rest of the content as its tag, which also ends the
        // loop.
        const std::string_view tag = content.substr(0, close == std::string_view::npos ? content.size() : close + 1);
        append_unescaped(text, alt_text(tag));
        content.remove_prefix(tag.size());
    }
    std::replace(text.begin(), text.end(), '\n', ' ');
    return QString::fromUtf8(text.data(), qsizetype(text.size())).simplified();
}

// Appends the headings among blocks [first, end) of `body`, with the index of each one's block.
void append_headings(const HtmlBody &body, qsizetype first, qsizetype end, QList<OutlineHeading> &headings,
                     std::vector<qsizetype> *blocks = nullptr)
{
    const std::string_view html(body.html.constData(), std::size_t(body.html.size()));
    // A block records only its end; it starts where the one before it ends. `start` must therefore
    // move on for every block, heading or not.
    qsizetype start = first > 0 ? body.blocks[first - 1].end : 0;
    for (qsizetype index = first; index < end; ++index) {
        const BodyBlock &block = body.blocks[index];
        const std::string_view text = html.substr(std::size_t(start), std::size_t(block.end - start));
        start = block.end;
        if (const int level = heading_level(text)) {
            // Cuts four bytes in front and six behind: "<h2>Hi</h2>\n" has 12 bytes, which leaves
            // the two of "Hi".
            headings.append({level, heading_text(text.substr(4, text.size() - 10)), block.first_line});
            if (blocks)
                blocks->push_back(index);
        }
    }
}

} // namespace

QList<OutlineHeading> outline_headings(const HtmlBody &body)
{
    QList<OutlineHeading> headings;
    append_headings(body, 0, body.blocks.size(), headings);
    return headings;
}

void DocumentOutline::update(const HtmlBody &body)
{
    // The change counts from the fragment before, so the lists must still describe that one: a
    // fragment left out would put the indexes off.
    if (body.change) {
        replace_blocks(body, *body.change);
        return;
    }
    _headings.clear();
    _blocks.clear();
    append_headings(body, 0, body.blocks.size(), _headings, &_blocks);
}

// The headings of the blocks that gave way are replaced by those of the new blocks; the
// headings after them move with their blocks.
void DocumentOutline::replace_blocks(const HtmlBody &body, const BlockChange &change)
{
    // _blocks ascends, which the binary searches need. With headings in blocks 0, 3 and 7 and a
    // change of first 2, removed 2, added 3, `from` is at the 3 and `to` at the 7, which then
    // becomes 8.
    const auto from = std::lower_bound(_blocks.begin(), _blocks.end(), change.first);
    const auto to = std::lower_bound(from, _blocks.end(), change.first + change.removed);
    QList<OutlineHeading> added;
    std::vector<qsizetype> added_blocks;
    append_headings(body, change.first, change.first + change.added, added, &added_blocks);
    const qsizetype at = from - _blocks.begin();
    const qsizetype kept_after = to - _blocks.begin();
    const qsizetype block_shift = change.added - change.removed;
    // Lines can move while the block count stays, as when a paragraph grows by a line, so either
    // shift is reason enough to walk the headings behind the change.
    if (block_shift != 0 || change.line_shift != 0) {
        for (qsizetype index = kept_after; index < qsizetype(_blocks.size()); ++index) {
            _blocks[index] += block_shift;
            _headings[index].line += change.line_shift;
        }
    }
    if (added.isEmpty() && kept_after == at)
        return;
    // Erasing invalidates `from` and `to`, hence the offsets taken earlier. Both lists are changed
    // at the same positions, as entry i of one belongs to entry i of the other.
    _blocks.erase(from, to);
    _blocks.insert(_blocks.begin() + at, added_blocks.cbegin(), added_blocks.cend());
    _headings.remove(at, kept_after - at);
    _headings.insert(at, added.size(), OutlineHeading());
    std::move(added.begin(), added.end(), _headings.begin() + at);
}

qsizetype heading_holding_line(const QList<OutlineHeading> &headings, int line)
{
    const auto after = std::upper_bound(headings.cbegin(), headings.cend(), line,
                                        [](int line, const OutlineHeading &heading) { return line < heading.line; });
    return (after - headings.cbegin()) - 1;
}
