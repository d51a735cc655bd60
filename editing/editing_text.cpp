// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/editing_text.h"

#include <algorithm>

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
    // A loop the compiler vectorises, where QString::replace takes several times as long
    // on a text of megabytes.
    char16_t *const characters = reinterpret_cast<char16_t *>(raw.data());
    std::transform(characters, characters + raw.size(), characters, [](char16_t c) -> char16_t {
        switch (c) {
        case QChar::ParagraphSeparator:
            return u'\n';
        case PARAGRAPH_SEPARATOR_STAND_IN:
            return QChar::ParagraphSeparator;
        case FRAME_START_STAND_IN:
            return 0xFDD0;
        case FRAME_END_STAND_IN:
            return 0xFDD1;
        default:
            return c;
        }
    });
    return raw;
}
