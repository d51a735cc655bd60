// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Find and replace over any text. Input: one byte whose lowest bit chooses case sensitivity,
// a 32-bit cursor (taken modulo the text's length plus one), then the text, the find text and
// the replacement (see texts_of).
#include "fuzz/fuzz_support.h"

#include "editing/find_replace.h"

namespace {

// The code points of a text; a lone surrogate stands for itself.
QList<char32_t> code_points(QStringView text)
{
    // Joins each high surrogate to the low one right after it, so a letter outside the BMP counts
    // once: three units "a" + pair give two points. The bound on i + 1 lets a high surrogate at
    // the very end fall through to the other branch.
    QList<char32_t> points;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            points.append(QChar::surrogateToUcs4(text[i], text[i + 1]));
            ++i;
        } else {
            points.append(text[i].unicode());
        }
    }
    return points;
}

// Compares code point by code point. Folding is done one point at a time, so "ß" never equals "ss"
// and a match always has as many units as the find text.
bool same_text(QStringView a, QStringView b, bool case_sensitive)
{
    const QList<char32_t> left = code_points(a);
    const QList<char32_t> right = code_points(b);
    // Equal unit counts are not enough: a surrogate pair and two plain letters are both two units,
    // but one point against two. The second test also keeps right[i] in bounds below.
    if (a.size() != b.size() || left.size() != right.size())
        return false;
    for (qsizetype i = 0; i < left.size(); ++i) {
        const char32_t x = left[i];
        const char32_t y = right[i];
        if (case_sensitive ? x != y : QChar::toCaseFolded(x) != QChar::toCaseFolded(y))
            return false;
    }
    return true;
}

// The ends of the text never split a pair, and the two bounds must come first because the
// characters on both sides of the position are read.
bool splits_a_pair(QStringView text, qsizetype at)
{
    return at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate();
}

// The plain search that the fast one must agree with: every start, every comparison afresh.
std::optional<qsizetype> find_slowly(QStringView text, QStringView needle, qsizetype from, bool case_sensitive)
{
    // An empty find text matches nowhere. Otherwise it would match at every start, and the loop
    // that steps by the find text's length would never move on.
    if (needle.isEmpty())
        return std::nullopt;
    for (qsizetype start = from; start + needle.size() <= text.size(); ++start) {
        // Both ends must fall between whole characters, so a find text that is one lone surrogate
        // does not match half of a pair.
        if (!splits_a_pair(text, start) && !splits_a_pair(text, start + needle.size())
            && same_text(text.sliced(start, needle.size()), needle, case_sensitive))
            return start;
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArrayView input = input_of(data, size);
    if (input.isEmpty())
        return 0;
    const bool case_sensitive = input.front() & 1;
    input = input.sliced(1);
    // Reading the number also removes its bytes from the input, so this has to come before the
    // rest is split into texts.
    const quint32 cursor_number = take_number(input);
    const QList<QString> texts = texts_of(input, 3);
    const QString &text = texts[0];
    const QString &needle = texts[1];
    const QString &replacement = texts[2];

    // The matches one after another, as Replace All takes them.
    qsizetype matches = 0;
    // The count rises only after a completed round, so the search that fails is not counted. With
    // "aaa" and "aa", the first match is at 0, the next search starts at 2 and fails, and matches
    // is 1.
    for (qsizetype from = 0;; ++matches) {
        const std::optional<qsizetype> start = find_forward(text, needle, from, case_sensitive);
        // The last, failing search is compared too, which catches a match that the fast search
        // misses, not just one it misplaces.
        require(start == find_slowly(text, needle, from, case_sensitive), "the search finds the leftmost match");
        if (!start)
            break;
        from = *start + needle.size();
    }

    const ReplaceAllResult replaced = replace_all(text, needle, replacement, case_sensitive);
    require(replaced.count == matches, "Replace All replaces every match");
    // The sizes are signed, so a shorter replacement gives a negative difference: removing "X"
    // from "aXbX" expects 4 + 2 * (0 - 1) = 2.
    require(replaced.text.size() == text.size() + matches * (replacement.size() - needle.size()),
            "Replace All changes only the matches");
    if (matches == 0)
        require(replaced.text == text, "without a match the text stays");
    // Ignoring case, a match may take on the find text's capitals: "Ab" replaced by "ab" becomes
    // "ab". Only equality without case can then be asked for.
    if (case_sensitive)
        require(replace_all(text, needle, needle, true).text == text, "replacing the find text by itself changes nothing");
    else
        require(same_text(replace_all(text, needle, needle, false).text, text, false),
                "replacing the find text by itself changes no letter but its case");

    // The added one allows a cursor at the very end and keeps the divisor from being zero for an
    // empty text.
    const qsizetype cursor = qsizetype(cursor_number % (text.size() + 1));
    const std::optional<Match> next = find_next(text, needle, cursor, case_sensitive);
    require(next.has_value() == (matches > 0), "Find finds a match when there is one");
    if (next) {
        require(0 <= next->start && next->end == next->start + needle.size() && next->end <= text.size(),
                "the found match lies inside the text");
        const std::optional<qsizetype> after_cursor = find_forward(text, needle, cursor, case_sensitive);
        // The argument of value_or is evaluated even when it is not needed. Dereferencing it holds
        // because next has a value only if matches > 0, so a search from 0 succeeds. For "ab ab"
        // with cursor 4, nothing follows and the match at 0 is expected.
        require(next->start == after_cursor.value_or(*find_forward(text, needle, 0, case_sensitive)),
                "Find takes the first match after the cursor, or wraps around");
    }
    const QString position = line_column(text, cursor);
    require(position.startsWith(QString::number(QStringView(text).first(cursor).count(u'\n') + 1) + u'.'),
            "the line of a position counts the line breaks before it");
    return 0;
}
