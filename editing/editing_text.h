// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The text of a document as the editing area holds it. Qt's text document turns the
// paragraph separator U+2029 and the frame marks U+FDD0 and U+FDD1 into block breaks, which
// read back as line feeds: in the editing area each of them stands in as a lone surrogate,
// one character for one, which no decoded file holds and which text taken in never brings
// (lone surrogates in it become U+FFFD, as they would when saved). Every other character,
// the line separator U+2028 among them, is held as it is.

// The characters of the stand-ins, shown as visible marks.
inline constexpr char16_t PARAGRAPH_SEPARATOR_STAND_IN = 0xDC29;
inline constexpr char16_t FRAME_START_STAND_IN = 0xDCD0;
inline constexpr char16_t FRAME_END_STAND_IN = 0xDCD1;

// Text as the editing area holds it, from a document's own characters. Line feeds stay:
// they are the editing area's block breaks.
QString to_editing_text(QString text);

// A document's own characters, from the editing area's raw text (block breaks as U+2029).
QString from_editing_text(QString raw);
