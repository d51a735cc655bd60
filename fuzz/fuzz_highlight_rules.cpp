// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The highlighting pass over any text. Input: one text (see texts_of).
#include "fuzz/fuzz_support.h"

#include "editing/highlight_rules.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Rules whose ranges are whole lines, and rules whose ranges never cross a line break.
const QSet<QString> LINE_RULES = {u"h1"_s, u"h2"_s, u"h3"_s, u"quote"_s, u"hr"_s};
// The list rule is in neither set because its ranges may span several lines; it has checks of its
// own below.
const QSet<QString> IN_LINE_RULES = {u"bold"_s, u"italic"_s, u"code"_s, u"link"_s};

bool starts_line(const QString &text, qsizetype at)
{
    return at == 0 || text[at - 1] == u'\n';
}

// Here the offset is a range's exclusive end, so the line break itself stays outside the range.
bool ends_line(const QString &text, qsizetype at)
{
    return at == text.size() || text[at] == u'\n';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Asking for one text means that no 0xFF byte splits the input; the whole of it becomes the
    // text.
    const QString text = texts_of(input_of(data, size), 1).first();
    const QList<HighlightRange> ranges = find_highlight_ranges(text);

    // This index runs on across the rules, each taking the run of ranges that bears its tag. A
    // range out of turn stops it for good.
    qsizetype next = 0;
    for (const HighlightRule &rule : highlight_rules()) {
        // Starts again for each rule, since only ranges of the same rule are kept from
        // overlapping. Ranges that touch are allowed.
        qsizetype previous_end = 0;
        for (; next < ranges.size() && ranges[next].tag == rule.tag; ++next) {
            const HighlightRange &range = ranges[next];
            // Checked before the range is sliced out of the text below.
            require(0 <= range.start && range.start < range.end && range.end <= text.size(),
                    "a range lies inside the text and is not empty");
            require(range.start >= previous_end, "the ranges of a rule are in order and do not overlap");
            previous_end = range.end;
            const QStringView covered = QStringView(text).sliced(range.start, range.end - range.start);
            if (LINE_RULES.contains(rule.tag))
                require(starts_line(text, range.start) && ends_line(text, range.end) && !covered.contains(u'\n'),
                        "a line rule covers exactly one line");
            if (IN_LINE_RULES.contains(rule.tag))
                require(!covered.contains(u'\n'), "an inline range stays on its line");
            if (rule.tag == u"list"_s) {
                require(starts_line(text, range.start), "a list range starts a line");
                // What a pass over some of the lines relies on.
                for (qsizetype at = covered.indexOf(u'\n'); at >= 0; at = covered.indexOf(u'\n', at + 1)) {
                    // Cuts out the line that ends at this break; on the first line lastIndexOf
                    // gives -1, so the slice starts at 0. In "- a\n- b" only "- a" is tested, as
                    // text after the last break may itself end the list.
                    const QStringView before = covered.first(at);
                    require(!ends_list_ranges(before.sliced(before.lastIndexOf(u'\n') + 1)),
                            "no list range passes the end of a line that ends list ranges");
                }
            }
        }
    }
    // Ranges left over here had an unknown tag or came out of the rules' order.
    require(next == ranges.size(), "the ranges come rule by rule, in the order of the pass");
    return 0;
}
