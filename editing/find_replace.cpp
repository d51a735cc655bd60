// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/find_replace.h"

#include "editing/unicode_classes.h"

#include <QList>

namespace {

// Knuth-Morris-Pratt over code points, so that a search reads each character of the text once,
// however the find text repeats itself. Simple case folding keeps a code point in its plane,
// so a match covers exactly as many UTF-16 units as the find text.
class LiteralMatcher final {
public:
    LiteralMatcher(QStringView needle, bool case_sensitive);

    std::optional<qsizetype> find_in(QStringView text, qsizetype from) const;

private:
    char32_t comparable(char32_t c) const;
    qsizetype advance(qsizetype matched, char32_t c) const;

    bool case_sensitive;
    qsizetype needle_size;
    QList<char32_t> needle;
    // For each prefix of the needle, the length of its longest proper prefix that is also its suffix.
    QList<qsizetype> border;
};

LiteralMatcher::LiteralMatcher(QStringView needle_text, bool case_sensitive)
    : case_sensitive(case_sensitive), needle_size(needle_text.size())
{
    for (qsizetype i = 0; i < needle_text.size();) {
        const CodePoint c = code_point_at(needle_text, i);
        needle.append(comparable(c.value));
        i += c.size;
    }
    border.resize(needle.size());
    for (qsizetype i = 1; i < needle.size(); ++i)
        border[i] = advance(border[i - 1], needle[i]);
}

char32_t LiteralMatcher::comparable(char32_t c) const
{
    return case_sensitive ? c : QChar::toCaseFolded(c);
}

// The matched length after c, given `matched` code points of the needle matched before it.
qsizetype LiteralMatcher::advance(qsizetype matched, char32_t c) const
{
    while (matched > 0 && needle[matched] != c)
        matched = border[matched - 1];
    return needle[matched] == c ? matched + 1 : 0;
}

std::optional<qsizetype> LiteralMatcher::find_in(QStringView text, qsizetype from) const
{
    if (needle.isEmpty())
        return std::nullopt;
    // A match may not start on the second half of a surrogate pair.
    if (from > 0 && from < text.size() && text[from].isLowSurrogate() && text[from - 1].isHighSurrogate())
        ++from;
    qsizetype matched = 0;
    for (qsizetype i = from; i < text.size();) {
        const CodePoint c = code_point_at(text, i);
        i += c.size;
        matched = advance(matched, comparable(c.value));
        if (matched == needle.size())
            return i - needle_size;
    }
    return std::nullopt;
}

} // namespace

std::optional<qsizetype> find_forward(QStringView text, QStringView needle, qsizetype from,
                                      bool case_sensitive)
{
    return LiteralMatcher(needle, case_sensitive).find_in(text, from);
}

std::optional<Match> find_next(QStringView text, QStringView needle, qsizetype cursor,
                               bool case_sensitive)
{
    const LiteralMatcher matcher(needle, case_sensitive);
    std::optional<qsizetype> start = matcher.find_in(text, cursor);
    if (!start)
        start = matcher.find_in(text, 0);
    if (!start)
        return std::nullopt;
    return Match{*start, *start + needle.size()};
}

ReplaceAllResult replace_all(QStringView text, QStringView needle, QStringView replacement,
                             bool case_sensitive)
{
    const LiteralMatcher matcher(needle, case_sensitive);
    ReplaceAllResult result{QString(), 0};
    result.text.reserve(text.size());
    qsizetype copied = 0;
    while (const std::optional<qsizetype> start = matcher.find_in(text, copied)) {
        result.text.append(text.sliced(copied, *start - copied));
        result.text.append(replacement);
        copied = *start + needle.size();
        ++result.count;
    }
    result.text.append(text.sliced(copied));
    return result;
}

QString line_column(QStringView text, qsizetype offset)
{
    const QStringView before = text.first(offset);
    const qsizetype line_start = before.lastIndexOf(u'\n') + 1;
    qsizetype column = 0;
    for (qsizetype i = line_start; i < before.size(); i += code_point_at(before, i).size)
        ++column;
    return QString::number(before.count(u'\n') + 1) % u'.' % QString::number(column);
}
