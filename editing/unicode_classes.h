// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QChar>
#include <QStringView>

// Character classes shared by the highlighting rules and the formatting commands.

// Unicode white space: the space separators (Zs), the line and paragraph separators, and the
// control characters tab to carriage return, the four information separators and next line.
inline bool is_white_space(char32_t c)
{
    if (c < 0x80)
        return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20);
    return c == 0x85 || c == 0x2028 || c == 0x2029 || QChar::category(c) == QChar::Separator_Space;
}

// Unicode decimal digits (Nd), those of every script.
inline bool is_decimal_digit(char32_t c)
{
    if (c < 0x80)
        return c >= '0' && c <= '9';
    return QChar::category(c) == QChar::Number_DecimalDigit;
}

// The code point that starts at index i, and the number of UTF-16 units it takes.
// A lone surrogate stands for itself.
struct CodePoint {
    char32_t value;
    qsizetype size;
};

inline CodePoint code_point_at(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text[i + 1]), 2};
    return {c.unicode(), 1};
}
