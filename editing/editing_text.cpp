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

namespace {

// The stand-ins among the low surrogates: only lone ones, the same unit after a high
// surrogate being half of a character.
void restore_stand_ins(char16_t *characters, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        char16_t &c = characters[i];
        if (!QChar::isLowSurrogate(c) || (i > 0 && QChar::isHighSurrogate(characters[i - 1])))
            continue;
        if (c == PARAGRAPH_SEPARATOR_STAND_IN)
            c = QChar::ParagraphSeparator;
        else if (c == FRAME_START_STAND_IN)
            c = 0xFDD0;
        else if (c == FRAME_END_STAND_IN)
            c = 0xFDD1;
    }
}

} // namespace

QString from_editing_text(QString raw)
{
    // Block breaks as line feeds, in a loop the compiler vectorises (QString::replace takes
    // several times as long on a text of megabytes); stand-ins are looked for only in a text
    // that has low surrogates at all.
    char16_t *const characters = reinterpret_cast<char16_t *>(raw.data());
    const qsizetype size = raw.size();
    bool low_surrogates = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = characters[i];
        low_surrogates |= (c & 0xFC00) == 0xDC00;
        characters[i] = c == QChar::ParagraphSeparator ? u'\n' : c;
    }
    if (low_surrogates)
        restore_stand_ins(characters, size);
    return raw;
}
