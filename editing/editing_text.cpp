// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/editing_text.h"

QString to_editing_text(QString text)
{
    char16_t *const characters = reinterpret_cast<char16_t *>(text.data());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char16_t &c = characters[i];
        if (c == QChar::ParagraphSeparator)
            c = PARAGRAPH_SEPARATOR_STAND_IN;
        else if (c == 0xFDD0)
            c = FRAME_START_STAND_IN;
        else if (c == 0xFDD1)
            c = FRAME_END_STAND_IN;
        else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(characters[i + 1]))
            ++i;
        else if (QChar::isSurrogate(c))
            c = QChar::ReplacementCharacter;
    }
    return text;
}

QString from_editing_text(QString raw)
{
    char16_t *const characters = reinterpret_cast<char16_t *>(raw.data());
    const qsizetype size = raw.size();
    for (qsizetype i = 0; i < size; ++i) {
        char16_t &c = characters[i];
        if (c == QChar::ParagraphSeparator) {
            c = u'\n';
        } else if (QChar::isLowSurrogate(c) && (i == 0 || !QChar::isHighSurrogate(characters[i - 1]))) {
            // A lone one; the same unit after a high surrogate is half of a character.
            if (c == PARAGRAPH_SEPARATOR_STAND_IN)
                c = QChar::ParagraphSeparator;
            else if (c == FRAME_START_STAND_IN)
                c = 0xFDD0;
            else if (c == FRAME_END_STAND_IN)
                c = 0xFDD1;
        }
    }
    return raw;
}
