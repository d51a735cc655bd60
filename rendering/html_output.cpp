// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/html_output.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The bytes a URL keeps as they are; '&' and '\'' are written as character references and
// every other byte is percent-encoded, as the CommonMark reference renderer does.
constexpr std::array<bool, 256> URL_SAFE = [] {
    std::array<bool, 256> safe{};
    for (const char c : std::string_view("-_.+!*(),%#@?=;:/$~"))
        safe[static_cast<unsigned char>(c)] = true;
    for (unsigned char c = '0'; c <= '9'; ++c)
        safe[c] = true;
    for (unsigned char c = 'a'; c <= 'z'; ++c) {
        safe[c] = true;
        safe[c - 'a' + 'A'] = true;
    }
    return safe;
}();

constexpr std::array<bool, 256> HTML_SPECIAL = [] {
    std::array<bool, 256> special{};
    for (const char c : std::string_view("&<>\""))
        special[static_cast<unsigned char>(c)] = true;
    return special;
}();

std::string_view html_escape(char c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        return {};
    }
}

constexpr std::size_t BLOCK_SIZE = 16;
using Block = std::array<unsigned char, BLOCK_SIZE>;

// Whether a byte of the block is '&', '<', '>' or '"' ('"' and '&' differ only in bit 2, '<'
// and '>' only in bit 1). A loop over a block of fixed size, which compilers turn into a few
// vector instructions.
bool has_html_special(const Block &bytes)
{
    Block special;
    for (std::size_t i = 0; i < BLOCK_SIZE; ++i)
        special[i] = (bytes[i] | 0x04) == '&' || (bytes[i] | 0x02) == '>';
    std::uint64_t low;
    std::uint64_t high;
    std::memcpy(&low, special.data(), sizeof low);
    std::memcpy(&high, special.data() + sizeof low, sizeof high);
    return (low | high) != 0;
}

bool has_html_special(std::uint64_t first, std::uint64_t second)
{
    Block bytes;
    std::memcpy(bytes.data(), &first, sizeof first);
    std::memcpy(bytes.data() + sizeof first, &second, sizeof second);
    return has_html_special(bytes);
}

// Copies the bytes of one Unit at `at` and gives them back as one.
template <typename Unit>
Unit copy_unit(char *to, const char *from, std::size_t at)
{
    Unit unit;
    std::memcpy(&unit, from + at, sizeof unit);
    std::memcpy(to + at, &unit, sizeof unit);
    return unit;
}

// Copies `size` bytes and tells whether none of them is special to HTML. Every piece of text
// goes through here, most are short and few hold a special byte: the bytes are tested as they
// are copied, with no early exit, in blocks whose last one overlaps the one before; a shorter
// text goes as two overlapping words, or as halves or single bytes padded with zero, which is
// not special. Measured, this is faster than a test followed by memcpy, and several times
// faster than a loop over the bytes.
bool copy_unless_html_special(char *to, const char *from, std::size_t size)
{
    constexpr std::size_t WORD_SIZE = sizeof(std::uint64_t);
    constexpr std::size_t HALF_SIZE = sizeof(std::uint32_t);
    if (size >= BLOCK_SIZE) {
        bool special = has_html_special(copy_unit<Block>(to, from, size - BLOCK_SIZE));
        for (std::size_t at = 0; at + BLOCK_SIZE < size; at += BLOCK_SIZE)
            special |= has_html_special(copy_unit<Block>(to, from, at));
        return !special;
    }
    if (size >= WORD_SIZE)
        return !has_html_special(copy_unit<std::uint64_t>(to, from, 0),
                                 copy_unit<std::uint64_t>(to, from, size - WORD_SIZE));
    std::uint64_t word = 0;
    if (size >= HALF_SIZE) {
        word = copy_unit<std::uint32_t>(to, from, 0)
               | std::uint64_t(copy_unit<std::uint32_t>(to, from, size - HALF_SIZE)) << 32;
    } else if (size > 0) {
        word = copy_unit<std::uint8_t>(to, from, 0)
               | std::uint64_t(copy_unit<std::uint8_t>(to, from, size / 2)) << 8
               | std::uint64_t(copy_unit<std::uint8_t>(to, from, size - 1)) << 16;
    }
    return !has_html_special(word, 0);
}

void append_html_escaped_bytewise(HtmlOutput &out, std::string_view text)
{
    std::size_t plain_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!HTML_SPECIAL[static_cast<unsigned char>(text[i])])
            continue;
        out += text.substr(plain_start, i - plain_start);
        out += html_escape(text[i]);
        plain_start = i + 1;
    }
    out += text.substr(plain_start);
}

} // namespace

HtmlOutput::HtmlOutput(QByteArray &html, std::size_t expected_size)
    : html(html)
{
    html.resize(0); // nothing to copy into a larger block
    if (std::size_t(html.capacity()) < expected_size)
        html.reserve(qsizetype(expected_size));
    resize(std::size_t(html.capacity()));
}

void HtmlOutput::grow(std::size_t needed)
{
    resize(std::max(2 * capacity, length + needed));
}

void HtmlOutput::resize(std::size_t size)
{
    html.resize(qsizetype(size)); // a QByteArray grows without filling
    data = html.data();
    capacity = size;
}

bool HtmlOutput::append_unless_html_special(std::string_view text)
{
    if (text.size() > capacity - length)
        grow(text.size());
    if (!copy_unless_html_special(data + length, text.data(), text.size()))
        return false;
    length += text.size();
    return true;
}

// The path of every piece of text: the test as it is copied, and the rare text with a special
// byte escaped byte by byte.
void append_html_escaped(HtmlOutput &out, std::string_view text)
{
    if (!out.append_unless_html_special(text))
        append_html_escaped_bytewise(out, text);
}

void append_url_escaped(HtmlOutput &out, std::string_view text)
{
    constexpr std::string_view HEX_DIGITS = "0123456789ABCDEF";
    std::size_t safe_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (URL_SAFE[byte])
            continue;
        out += text.substr(safe_start, i - safe_start);
        safe_start = i + 1;
        if (byte == '&') {
            out += "&amp;";
        } else if (byte == '\'') {
            out += "&#x27;";
        } else {
            out += '%';
            out += HEX_DIGITS[byte >> 4];
            out += HEX_DIGITS[byte & 0xF];
        }
    }
    out += text.substr(safe_start);
}

void append_escaped(HtmlOutput &out, std::string_view text, Escaping escaping)
{
    if (escaping == Escaping::Url)
        append_url_escaped(out, text);
    else
        append_html_escaped(out, text);
}
