// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Stops the run on a broken invariant; libFuzzer keeps the input that broke it.
inline void require(bool holds, const char *invariant)
{
    if (holds)
        return;
    std::fprintf(stderr, "broken invariant: %s\n", invariant);
    std::abort();
}

// The first `count` texts of an input, split at 0xFF bytes, which UTF-8 never holds; the
// last text takes the rest of the input whole. A part that begins with 0xFE is read as
// UTF-16 code units (little-endian), so that lone surrogates and every other unit occur;
// the other parts are read as UTF-8.
inline QList<QString> texts_of(QByteArrayView input, qsizetype count)
{
    QList<QString> texts;
    while (texts.size() < count) {
        const qsizetype separator = texts.size() + 1 < count ? input.indexOf('\xFF') : -1;
        const QByteArrayView part = separator < 0 ? input : input.first(separator);
        input = separator < 0 ? QByteArrayView() : input.sliced(separator + 1);
        if (part.startsWith('\xFE')) {
            QString units((part.size() - 1) / 2, Qt::Uninitialized);
            std::memcpy(units.data(), part.data() + 1, static_cast<size_t>(units.size()) * 2);
            texts.append(units);
        } else {
            texts.append(QString::fromUtf8(part));
        }
    }
    return texts;
}

// A little-endian number read from the input, which it leaves behind; 0 past its end.
inline quint32 take_number(QByteArrayView &input)
{
    quint32 number = 0;
    for (int i = 0; i < 4 && !input.isEmpty(); ++i) {
        number |= quint32(static_cast<uint8_t>(input.front())) << (8 * i);
        input = input.sliced(1);
    }
    return number;
}

inline QByteArrayView input_of(const uint8_t *data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}
