#include "editing/highlight_rules.h"

#include "editing/unicode_classes.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Each rule is a single forward scan. Where a failed attempt would make the next attempt
// read the same characters again, the scan keeps the position it reached and reuses it,
// so every rule runs in linear time, whatever the text.

namespace {

qsizetype line_end(QStringView text, qsizetype from)
{
    const qsizetype lf = text.indexOf(u'\n', from);
    return lf < 0 ? text.size() : lf;
}

qsizetype next_line_start(QStringView text, qsizetype from)
{
    return line_end(text, from) + 1;
}

// The first position at or after `from` that holds `stop` or a line break, or the end of the text.
qsizetype run_end(QStringView text, qsizetype from, char16_t stop)
{
    const char16_t *const data = text.utf16();
    const qsizetype size = text.size();
    while (from < size && data[from] != stop && data[from] != u'\n')
        ++from;
    return from;
}

bool holds(QStringView text, qsizetype i, char16_t c)
{
    return i < text.size() && text[i] == c;
}

qsizetype skip_white_space(QStringView text, qsizetype from)
{
    // No white-space character lies outside the basic plane, so the scan can go unit by unit.
    while (from < text.size() && is_white_space(text[from].unicode()))
        ++from;
    return from;
}

// The first line start at or after `from` whose first character is `first`. The search
// looks for that character itself: most lines cannot match a rule that needs it at the
// start, and one fast scan passes over them all at once. One found inside a line sends the
// search on to the next line.
qsizetype next_line_starting_with(QStringView text, qsizetype from, char16_t first)
{
    qsizetype i = text.indexOf(QChar(first), from);
    while (i > 0 && text[i - 1] != u'\n') {
        const qsizetype lf = text.indexOf(u'\n', i);
        if (lf < 0)
            return -1;
        i = text.indexOf(QChar(first), lf + 1);
    }
    return i;
}

// Appends every line, without its line break, that begins with `first` and that `accepts` takes.
template <typename LineTest>
void append_lines(QStringView text, char16_t first, const QString &tag, QList<HighlightRange> &out,
                  LineTest accepts)
{
    for (qsizetype start = next_line_starting_with(text, 0, first); start >= 0;) {
        const qsizetype end = line_end(text, start);
        if (accepts(text.sliced(start, end - start)))
            out.append({tag, start, end});
        start = next_line_starting_with(text, end, first);
    }
}

// A line that begins with `min_level` to `max_level` number signs and a space.
bool begins_heading(QStringView line, qsizetype min_level, qsizetype max_level)
{
    qsizetype level = 0;
    while (level <= max_level && holds(line, level, u'#'))
        ++level;
    return level >= min_level && level <= max_level && holds(line, level, u' ');
}

// Three or more hyphen-minus characters, or three or more asterisks, and nothing else.
bool is_rule_line(QStringView line)
{
    if (line.size() < 3 || (line[0] != u'-' && line[0] != u'*'))
        return false;
    return std::all_of(line.begin(), line.end(), [first = line[0]](QChar c) { return c == first; });
}

void find_h1(QStringView text, QList<HighlightRange> &out)
{
    append_lines(text, u'#', u"h1"_s, out, [](QStringView line) { return begins_heading(line, 1, 1); });
}

void find_h2(QStringView text, QList<HighlightRange> &out)
{
    append_lines(text, u'#', u"h2"_s, out, [](QStringView line) { return begins_heading(line, 2, 2); });
}

void find_h3(QStringView text, QList<HighlightRange> &out)
{
    append_lines(text, u'#', u"h3"_s, out, [](QStringView line) { return begins_heading(line, 3, 6); });
}

void find_quote(QStringView text, QList<HighlightRange> &out)
{
    append_lines(text, u'>', u"quote"_s, out, [](QStringView line) { return line.startsWith(u"> "); });
}

// Rule lines of hyphens and of asterisks, taken in text order.
void find_hr(QStringView text, QList<HighlightRange> &out)
{
    qsizetype hyphens = next_line_starting_with(text, 0, u'-');
    qsizetype asterisks = next_line_starting_with(text, 0, u'*');
    while (hyphens >= 0 || asterisks >= 0) {
        const bool hyphen_first = asterisks < 0 || (hyphens >= 0 && hyphens < asterisks);
        qsizetype &start = hyphen_first ? hyphens : asterisks;
        const qsizetype end = line_end(text, start);
        if (is_rule_line(text.sliced(start, end - start)))
            out.append({u"hr"_s, start, end});
        start = next_line_starting_with(text, end, hyphen_first ? u'-' : u'*');
    }
}

// Fence lines pair up in text order; a pair covers its first line up to the three
// backticks that begin its second.
void find_fence(QStringView text, QList<HighlightRange> &out)
{
    qsizetype opening = -1;
    for (qsizetype start = next_line_starting_with(text, 0, u'`'); start >= 0;
         start = next_line_starting_with(text, start + 1, u'`')) {
        if (!text.sliced(start).startsWith(u"```"))
            continue;
        if (opening < 0) {
            opening = start;
        } else {
            out.append({u"fence"_s, opening, start + 3});
            opening = -1;
        }
    }
}

// The end of the list marker that begins at `i`: a hyphen-minus, an asterisk or a plus
// sign, or decimal digits and a full stop. -1 when no marker begins there.
qsizetype list_marker_end(QStringView text, qsizetype i)
{
    if (holds(text, i, u'-') || holds(text, i, u'*') || holds(text, i, u'+'))
        return i + 1;
    qsizetype digits_end = i;
    while (digits_end < text.size()) {
        const CodePoint c = code_point_at(text, digits_end);
        if (!is_decimal_digit(c.value))
            break;
        digits_end += c.size;
    }
    return digits_end > i && holds(text, digits_end, u'.') ? digits_end + 1 : -1;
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
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype marker = skip_white_space(text, start);
        const qsizetype end = list_range_end(text, marker);
        if (end < 0) {
            // Every line start up to `marker` reaches the same marker through white space
            // alone, so none of them begins a range either.
            start = next_line_start(text, marker);
            continue;
        }
        out.append({u"list"_s, start, end});
        start = text[end - 1] == u'\n' ? end : next_line_start(text, end);
    }
}

// Ranges that open and close with `delimiter` around one or more characters on one line,
// none of them the delimiter. `content_start` gives where the content of an opening at a
// delimiter begins (-1: no opening there), `range_end` where a range whose content stops
// at a position ends (-1: it does not close there).
template <typename ContentStart, typename RangeEnd>
void append_delimited(QStringView text, const QString &tag, char16_t delimiter, QList<HighlightRange> &out,
                      ContentStart content_start, RangeEnd range_end)
{
    for (qsizetype i = text.indexOf(QChar(delimiter)); i >= 0; i = text.indexOf(QChar(delimiter), i)) {
        const qsizetype content = content_start(i);
        const qsizetype content_end = content < 0 ? content : run_end(text, content, delimiter);
        const qsizetype end = content_end > content ? range_end(content_end) : -1;
        if (end < 0) {
            ++i;
            continue;
        }
        out.append({tag, i, end});
        i = end;
    }
}

void find_bold(QStringView text, QList<HighlightRange> &out)
{
    append_delimited(
            text, u"bold"_s, u'*', out, [text](qsizetype i) { return holds(text, i + 1, u'*') ? i + 2 : -1; },
            [text](qsizetype content_end) {
                return holds(text, content_end, u'*') && holds(text, content_end + 1, u'*') ? content_end + 2 : -1;
            });
}

void find_italic(QStringView text, QList<HighlightRange> &out)
{
    append_delimited(
            text, u"italic"_s, u'*', out, [text](qsizetype i) { return i > 0 && text[i - 1] == u'*' ? -1 : i + 1; },
            [text](qsizetype content_end) {
                return holds(text, content_end, u'*') && !holds(text, content_end + 1, u'*') ? content_end + 1 : -1;
            });
}

void find_code(QStringView text, QList<HighlightRange> &out)
{
    append_delimited(
            text, u"code"_s, u'`', out, [](qsizetype i) { return i + 1; },
            [text](qsizetype content_end) { return holds(text, content_end, u'`') ? content_end + 1 : -1; });
}

// Every opening bracket up to the stop of a label scan (a closing bracket or a line break)
// reaches that same stop, and likewise for the target scans, so each scan is done once per
// stop and kept until an opening bracket lies past it.
void find_link(QStringView text, QList<HighlightRange> &out)
{
    qsizetype label_end = -1;
    qsizetype target_end = -1;
    for (qsizetype i = text.indexOf(u'['); i >= 0; i = text.indexOf(u'[', i)) {
        if (label_end < i + 1)
            label_end = run_end(text, i + 1, u']');
        const qsizetype target = label_end + 2;
        const bool label_closed = label_end > i + 1 && holds(text, label_end, u']') && holds(text, label_end + 1, u'(');
        if (label_closed && target_end < target)
            target_end = run_end(text, target, u')');
        if (label_closed && target_end > target && holds(text, target_end, u')')) {
            out.append({u"link"_s, i, target_end + 1});
            i = target_end + 1;
        } else {
            ++i;
        }
    }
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

QList<HighlightRange> find_highlight_ranges(const QString &text)
{
    QList<HighlightRange> ranges;
    // Ordinary Markdown gives about one range per 40 characters; denser texts grow the list.
    ranges.reserve(text.size() / 40 + 16);
    for (const HighlightRule &rule : highlight_rules())
        rule.find_matches(text, ranges);
    return ranges;
}
