// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/highlight_rules.h"

#include "editing/unicode_classes.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define HIGHLIGHT_RULES_SSE2
#endif

using namespace Qt::StringLiterals;

// Each rule is a single forward scan. Where a failed attempt would make the next attempt
// read the same characters again, the scan keeps the position it reached and reuses it,
// so every rule runs in linear time, whatever the text.
//
// The scans read the text 64 characters at a time as bit masks, bit k standing for the
// character at the window's position plus k. From the masks a rule marks its candidates,
// the places where one of its matches may begin, and looks only at those: most characters
// are passed over without a branch. A candidate mask may mark more places than can match
// (at the edges of a window, where it does not look at the neighbouring windows); the
// rule's own checks decide.

namespace {

using Mask = quint64;
constexpr qsizetype WINDOW = 64;
constexpr Mask LAST_BIT = Mask(1) << (WINDOW - 1);

template <char16_t... Chars>
bool is_one_of(char16_t c)
{
    return ((c == Chars) || ...);
}

template <char16_t... Chars>
bool holds(QStringView text, qsizetype i)
{
    return i >= 0 && i < text.size() && is_one_of<Chars...>(text[i].unicode());
}

bool is_line_start(QStringView text, qsizetype i)
{
    return i == 0 || text[i - 1] == u'\n';
}

#ifdef HIGHLIGHT_RULES_SSE2
// Sixteen characters narrowed to bytes: ASCII stays as it is, and every other character
// becomes 0 or 255, neither of which is a character that the rules look for.
__m128i narrowed(const char16_t *data)
{
    return _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + 8)));
}

// Bit k: byte k of the narrowed characters is one of Chars.
template <char16_t... Chars>
unsigned block_mask(__m128i bytes)
{
    static_assert(((Chars > 0 && Chars < 0x80) && ...));
    __m128i found = _mm_setzero_si128();
    ((found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(Chars))))), ...);
    return unsigned(_mm_movemask_epi8(found));
}
#endif

// The characters text[pos, pos + 64) as bit masks. Bits past the end of the text are clear.
class Window final
{
public:
    Window(QStringView text, qsizetype pos) : _text(text), _pos(pos), _count(std::min(WINDOW, text.size() - pos))
    {
#ifdef HIGHLIGHT_RULES_SSE2
        if (_count == WINDOW) {
            for (qsizetype block = 0; block < BLOCKS; ++block)
                _bytes[block] = narrowed(text.utf16() + pos + 16 * block);
        }
#endif
    }

    // Bit k: the character at pos + k is one of Chars.
    template <char16_t... Chars>
    Mask holding() const
    {
#ifdef HIGHLIGHT_RULES_SSE2
        if (_count == WINDOW) {
            Mask mask = 0;
            for (qsizetype block = 0; block < BLOCKS; ++block)
                mask |= Mask(block_mask<Chars...>(_bytes[block])) << (16 * block);
            return mask;
        }
#endif
        // Without SSE2, and in the last window of a text, which is shorter: Qt's own search,
        // which is vectorised on every platform.
        const QStringView chars = _text.sliced(_pos, _count);
        Mask mask = 0;
        for (const char16_t c : {Chars...}) {
            for (qsizetype k = chars.indexOf(QChar(c)); k >= 0; k = chars.indexOf(QChar(c), k + 1))
                mask |= Mask(1) << k;
        }
        return mask;
    }

    // Bit k: pos + k is a line start.
    Mask line_starts() const { return (holding<u'\n'>() << 1 | Mask(is_line_start(_text, _pos))) & inside(); }

private:
    Mask inside() const { return _count == WINDOW ? ~Mask(0) : (Mask(1) << _count) - 1; }

    QStringView _text;
    qsizetype _pos;
    qsizetype _count;
#ifdef HIGHLIGHT_RULES_SSE2
    static constexpr qsizetype BLOCKS = WINDOW / 16;
    __m128i _bytes[BLOCKS] = {};
#endif
};

// Calls visit(i) for each position i, in text order, whose bit is set in candidates(window)
// for the window that holds i. visit returns the position after i at which to go on; the
// next window starts at the end of the last one or at that position, whichever is later.
template <typename Candidates, typename Visit>
void scan(QStringView text, Candidates candidates, Visit visit)
{
    for (qsizetype pos = 0; pos < text.size();) {
        Mask mask = candidates(Window(text, pos));
        qsizetype next = pos + WINDOW;
        while (mask != 0) {
            const qsizetype resume = visit(pos + std::countr_zero(mask));
            if (resume >= pos + WINDOW) {
                next = resume;
                break;
            }
            mask &= ~Mask(0) << (resume - pos);
        }
        pos = next;
    }
}

// The first position at or after `from` that holds one of Chars, or the end of the text.
template <char16_t... Chars>
qsizetype first_of(QStringView text, qsizetype from)
{
    const char16_t *const data = text.utf16();
#ifdef HIGHLIGHT_RULES_SSE2
    for (; from + 16 <= text.size(); from += 16) {
        if (const unsigned mask = block_mask<Chars...>(narrowed(data + from)); mask != 0)
            return from + std::countr_zero(mask);
    }
#endif
    while (from < text.size() && !is_one_of<Chars...>(data[from]))
        ++from;
    return from;
}

qsizetype line_end(QStringView text, qsizetype from)
{
    return first_of<u'\n'>(text, from);
}

qsizetype skip_white_space(QStringView text, qsizetype from)
{
    // No white-space character lies outside the basic plane, so the scan can go unit by unit.
    while (from < text.size() && is_white_space(text[from].unicode()))
        ++from;
    return from;
}

// The heading rules h1, h2 and h3, which come first in the pass.
constexpr qsizetype HEADING_RULES = 3;

// Heading lines: one to six number signs and a space at a line start, the whole line
// without its line break. lists[0] receives the lines of level 1, lists[1] those of level
// 2 and lists[2] those of levels 3 to 6; a null list drops them. Number signs are rare
// enough in most texts that looking at each one costs less than finding the line starts.
void find_headings(QStringView text, const std::array<QList<HighlightRange> *, HEADING_RULES> &lists)
{
    static const std::array<QString, HEADING_RULES> tags = {u"h1"_s, u"h2"_s, u"h3"_s};
    scan(
            text, [](const Window &window) { return window.holding<u'#'>(); },
            [&](qsizetype start) {
                if (!is_line_start(text, start))
                    return start + 1;
                qsizetype level = 1;
                while (level <= 6 && holds<u'#'>(text, start + level))
                    ++level;
                const qsizetype list = std::min(level, HEADING_RULES) - 1;
                if (level > 6 || !holds<u' '>(text, start + level) || !lists[list])
                    return start + 1;
                const qsizetype end = line_end(text, start);
                lists[list]->append({tags[list], start, end});
                return end;
            });
}

void find_h1(QStringView text, QList<HighlightRange> &out)
{
    find_headings(text, {&out, nullptr, nullptr});
}

void find_h2(QStringView text, QList<HighlightRange> &out)
{
    find_headings(text, {nullptr, &out, nullptr});
}

void find_h3(QStringView text, QList<HighlightRange> &out)
{
    find_headings(text, {nullptr, nullptr, &out});
}

// A line that begins with a greater-than sign and a space, without its line break.
void find_quote(QStringView text, QList<HighlightRange> &out)
{
    scan(
            text, [](const Window &window) { return window.holding<u'>'>(); },
            [&](qsizetype start) {
                if (!is_line_start(text, start) || !holds<u' '>(text, start + 1))
                    return start + 1;
                const qsizetype end = line_end(text, start);
                out.append({u"quote"_s, start, end});
                return end;
            });
}

// A line of three or more hyphen-minus characters, or of three or more asterisks, and
// nothing else.
void find_hr(QStringView text, QList<HighlightRange> &out)
{
    scan(
            text, [](const Window &window) { return window.line_starts() & window.holding<u'-', u'*'>(); },
            [&](qsizetype start) {
                const char16_t first = text[start].unicode();
                qsizetype end = start + 1;
                while (end < text.size() && text[end] == first)
                    ++end;
                if (end - start >= 3 && (end == text.size() || text[end] == u'\n'))
                    out.append({u"hr"_s, start, end});
                return end;
            });
}

// Fence lines pair up in text order; a pair covers its first line up to the three
// backticks that begin its second.
void find_fence(QStringView text, QList<HighlightRange> &out)
{
    qsizetype opening = -1;
    scan(
            text, [](const Window &window) { return window.line_starts() & window.holding<u'`'>(); },
            [&](qsizetype start) {
                if (!is_fence_line(text.sliced(start)))
                    return start + 1;
                if (opening < 0) {
                    opening = start;
                } else {
                    out.append({u"fence"_s, opening, start + 3});
                    opening = -1;
                }
                return start + 3;
            });
}

// The end of the list marker that begins at `i`: a hyphen-minus, an asterisk or a plus
// sign, or decimal digits and a full stop. -1 when no marker begins there.
qsizetype list_marker_end(QStringView text, qsizetype i)
{
    if (holds<u'-', u'*', u'+'>(text, i))
        return i + 1;
    qsizetype digits_end = i;
    while (digits_end < text.size()) {
        const CodePoint c = code_point_at(text, digits_end);
        if (!is_decimal_digit(c.value))
            break;
        digits_end += c.size;
    }
    return digits_end > i && holds<u'.'>(text, digits_end) ? digits_end + 1 : -1;
}

// The end of the list range whose marker begins at `marker`: the marker and the white
// space after it, of which there must be some. -1 when there is none.
qsizetype list_range_end(QStringView text, qsizetype marker)
{
    const qsizetype marker_end = list_marker_end(text, marker);
    if (marker_end < 0)
        return -1;
    const qsizetype end = skip_white_space(text, marker_end);
    return end > marker_end ? end : -1;
}

// A range runs from a line start over white space (line breaks included), a marker and
// the white space after it.
void find_list(QStringView text, QList<HighlightRange> &out)
{
    scan(
            text, [](const Window &window) { return window.line_starts(); },
            [&](qsizetype start) {
                const qsizetype marker = skip_white_space(text, start);
                const qsizetype end = list_range_end(text, marker);
                if (end < 0) {
                    // Every line start up to `marker` reaches the same marker through white
                    // space alone, so none of them begins a range either.
                    return marker + 1;
                }
                out.append({u"list"_s, start, end});
                return end;
            });
}

// Ranges that open at a candidate, hold one or more characters on one line, none of them
// Delimiter, and close after them. `opening` gives where the content of a range opening at
// a candidate begins (-1: none opens there), `range_end` where a range whose content stops
// at a position ends (-1: it does not close there). A candidate that fails leaves no
// opening before the stop of its content, so the scan reads each content once.
template <char16_t Delimiter, typename Candidates, typename Opening, typename RangeEnd>
void append_delimited(QStringView text, const QString &tag, QList<HighlightRange> &out, Candidates candidates,
                      Opening opening, RangeEnd range_end)
{
    scan(text, candidates, [&](qsizetype i) {
        const qsizetype content = opening(i);
        const qsizetype content_end = content < 0 ? content : first_of<Delimiter, u'\n'>(text, content);
        const qsizetype end = content_end > content ? range_end(content_end) : -1;
        if (end < 0)
            return i + 1;
        out.append({tag, i, end});
        return end;
    });
}

void find_bold(QStringView text, QList<HighlightRange> &out)
{
    append_delimited<u'*'>(
            text, u"bold"_s, out,
            [](const Window &window) {
                // Two asterisks; `opening` checks the second of a pair that the window splits.
                const Mask stars = window.holding<u'*'>();
                return stars & (stars >> 1 | LAST_BIT);
            },
            [text](qsizetype i) { return holds<u'*'>(text, i + 1) ? i + 2 : -1; },
            [text](qsizetype content_end) {
                return holds<u'*'>(text, content_end) && holds<u'*'>(text, content_end + 1) ? content_end + 2 : -1;
            });
}

void find_italic(QStringView text, QList<HighlightRange> &out)
{
    append_delimited<u'*'>(
            text, u"italic"_s, out,
            [](const Window &window) {
                // An asterisk between characters that cannot stop it: at the window's edges
                // `opening` and the content's length decide.
                const Mask stars = window.holding<u'*'>();
                const Mask stops = stars | window.holding<u'\n'>();
                return stars & ~(stars << 1) & ~(stops >> 1);
            },
            [text](qsizetype i) { return holds<u'*'>(text, i - 1) ? -1 : i + 1; },
            [text](qsizetype content_end) {
                return holds<u'*'>(text, content_end) && !holds<u'*'>(text, content_end + 1) ? content_end + 1 : -1;
            });
}

void find_code(QStringView text, QList<HighlightRange> &out)
{
    append_delimited<u'`'>(
            text, u"code"_s, out,
            [](const Window &window) {
                const Mask backticks = window.holding<u'`'>();
                return backticks & ~((backticks | window.holding<u'\n'>()) >> 1);
            },
            [](qsizetype i) { return i + 1; },
            [text](qsizetype content_end) { return holds<u'`'>(text, content_end) ? content_end + 1 : -1; });
}

// Every opening bracket up to the stop of a label scan (a closing bracket or a line break)
// reaches that same stop, and likewise for the target scans, so each scan is done once per
// stop and kept until an opening bracket lies past it.
void find_link(QStringView text, QList<HighlightRange> &out)
{
    qsizetype label_end = -1;
    qsizetype target_end = -1;
    scan(
            text, [](const Window &window) { return window.holding<u'['>(); },
            [&](qsizetype i) {
                if (label_end < i + 1)
                    label_end = first_of<u']', u'\n'>(text, i + 1);
                const qsizetype target = label_end + 2;
                const bool label_closed =
                        label_end > i + 1 && holds<u']'>(text, label_end) && holds<u'('>(text, label_end + 1);
                if (label_closed && target_end < target)
                    target_end = first_of<u')', u'\n'>(text, target);
                if (label_closed && target_end > target && holds<u')'>(text, target_end)) {
                    out.append({u"link"_s, i, target_end + 1});
                    return target_end + 1;
                }
                return i + 1;
            });
}

} // namespace

const QList<HighlightRule> &highlight_rules()
{
    static const QList<HighlightRule> rules = {
            {u"h1"_s, find_h1},
            {u"h2"_s, find_h2},
            {u"h3"_s, find_h3},
            {u"fence"_s, find_fence},
            {u"quote"_s, find_quote},
            {u"list"_s, find_list},
            {u"hr"_s, find_hr},
            {u"bold"_s, find_bold},
            {u"italic"_s, find_italic},
            {u"code"_s, find_code},
            {u"link"_s, find_link},
    };
    return rules;
}

bool ends_list_ranges(QStringView line)
{
    const qsizetype first = skip_white_space(line, 0);
    if (first == line.size())
        return false;
    const qsizetype marker_end = list_marker_end(line, first);
    return marker_end < 0 || skip_white_space(line, marker_end) < line.size();
}

bool is_fence_line(QStringView line)
{
    return line.startsWith(u"```");
}

QList<HighlightRange> find_highlight_ranges(const QString &text)
{
    QList<HighlightRange> ranges;
    // Ordinary Markdown gives about one range per 40 characters; denser texts grow the list.
    ranges.reserve(text.size() / 40 + 16);
    // The heading rules look at the same lines: one scan serves them all.
    QList<HighlightRange> h2;
    QList<HighlightRange> h3;
    find_headings(text, {&ranges, &h2, &h3});
    ranges.append(h2);
    ranges.append(h3);
    const QList<HighlightRule> &rules = highlight_rules();
    for (auto rule = rules.begin() + HEADING_RULES; rule != rules.end(); ++rule)
        rule->find_matches(text, ranges);
    return ranges;
}
