// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QStringView>

#include <cstdint>

// Which dictionaries judge a word: Korean words are the Korean dictionary's, words in Latin
// letters the others'. Words in any other script are not checked.
enum class WordScript : std::uint8_t { Hangul, Latin };

// A word to check, as a half-open range of its line.
struct SpellingWord {
    qsizetype start;
    qsizetype end;
    WordScript script;
    friend bool operator==(const SpellingWord &, const SpellingWord &) = default;
};

// Where a line stands among the code blocks of its text, as far as the lines before it tell.
// Fenced blocks (three or more backticks or tildes) and indented blocks (four columns, after
// a blank line or the start) are code, whose words are never checked.
struct LineState {
    enum Kind : std::uint8_t { AfterBlank, AfterText, IndentedCode, Fence };
    Kind kind = AfterBlank;
    char16_t fence_mark = 0;
    qsizetype fence_length = 0;
    friend bool operator==(const LineState &, const LineState &) = default;
};

// The state after `line` (without its line break), and whether the line itself is code.
LineState next_line_state(const LineState &before, QStringView line, bool *is_code = nullptr);

// The words of a line of prose that a spelling check looks at, in order. Passed over: inline
// code, raw HTML and autolinks, link destinations and reference labels, link reference
// definitions, URLs and e-mail addresses, entities, markup, key combinations (Ctrl+Shift+N),
// words with digits or underscores,
// words in scripts without a dictionary, and words of one letter. A Korean ending written
// straight after a word in Latin letters ("API를") is not a word of its own.
QList<SpellingWord> spelling_words(QStringView line);
