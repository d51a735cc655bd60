// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <cstddef>
#include <string_view>

enum class Escaping { Html, Url };

// The renderer's output string. It stands at its full capacity while md4c runs and is cut to
// the written length at the end, so that an append is a bounds test and a copy rather than a
// call into the standard library for each of the many small pieces.
class HtmlOutput final {
public:
    // `html` keeps its memory from an earlier use unless it is shared; `expected_size` is room
    // enough for most texts.
    HtmlOutput(QByteArray &html, std::size_t expected_size);

    HtmlOutput &operator+=(std::string_view text)
    {
        if (text.size() > capacity - length)
            grow(text.size());
        std::char_traits<char>::copy(data + length, text.data(), text.size());
        length += text.size();
        return *this;
    }

    HtmlOutput &operator+=(char c)
    {
        if (length == capacity)
            grow(1);
        data[length++] = c;
        return *this;
    }

    // Appends `text` when it holds no byte that HTML escapes; false, with nothing appended,
    // when it does.
    bool append_unless_html_special(std::string_view text);

    std::size_t size() const { return length; }
    bool empty() const { return length == 0; }
    char back() const { return data[length - 1]; }
    void pop_back() { --length; }
    void finish() { html.resize(qsizetype(length)); }

private:
    // Out of line: inlined into every append, they made each of md4c's callbacks slower, though
    // they hardly ever run.
    void grow(std::size_t needed);
    void resize(std::size_t size);

    QByteArray &html;
    char *data = nullptr;
    std::size_t capacity = 0;
    std::size_t length = 0;
};

// Appends `text` with '&', '<', '>' and '"' written as character references.
void append_html_escaped(HtmlOutput &out, std::string_view text);

// Appends a URL's bytes: '&' and '\'' as character references, every byte a URL does not keep
// as it is percent-encoded, as the CommonMark reference renderer does.
void append_url_escaped(HtmlOutput &out, std::string_view text);

void append_escaped(HtmlOutput &out, std::string_view text, Escaping escaping);
