// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The program's fixed names and sizes.
inline const QString APP_TITLE = QStringLiteral("Tolvane");

// The editing area's font: "Consolas" at 12 points. Where the family is missing the
// substitute must still be monospaced.
struct FontChoice {
    const char16_t *family;
    int point_size;
};
inline constexpr FontChoice DEFAULT_FONT{u"Consolas", 12};

// The editing area's families after the main one, for where it is missing. Qt takes each
// character from the first family that has it, so a monospaced Latin face comes first
// (the Hangul coding faces draw "|" as a broken bar, which breaks a table's look), then
// monospaced faces with Hangul: a proportional fallback would also draw the punctuation
// next to Hangul (a table's "|", a list's "-") in its own shapes. The coding faces lack the
// conjoining jamo of old Hangul (ᄒᆞᆫ); the last face has them all and composes them, which it
// can only do when every jamo of a syllable comes from it.
inline const QStringList LATIN_MONOSPACE_FALLBACKS = {QStringLiteral("DejaVu Sans Mono")};
inline const QStringList KOREAN_MONOSPACE_FALLBACKS = {QStringLiteral("D2Coding"), QStringLiteral("NanumGothicCoding"),
                                                       QStringLiteral("Noto Sans Mono CJK KR")};

inline QFont make_font(FontChoice choice, QFont::StyleHint hint, const QStringList &fallbacks = {})
{
    QFont font(QString::fromUtf16(choice.family), choice.point_size);
    font.setFamilies(QStringList{font.family()} + fallbacks);
    font.setStyleHint(hint);
    return font;
}
