// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/span_list.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Spans = std::vector<StyleSpan>;

// Every range moved at once, as the rule reads: removed characters first, then the added
// ones, which join only a range that covers the characters on both sides of them.
Spans moved(Spans spans, qsizetype position, qsizetype removed, qsizetype added)
{
    // Maps an offset in the old text to its place once the removed characters are gone. Offsets
    // inside the removed stretch collapse onto its start: with position 5 and removed 3, 4 stays
    // 4, 7 becomes 5 and 10 becomes 7.
    const auto after_removal = [=](qsizetype x) {
        return x <= position ? x : x <= position + removed ? position : x - removed;
    };
    Spans result;
    for (StyleSpan span : spans) {
        span = {after_removal(span.start), after_removal(span.end)};
        // The two comparisons differ on purpose: text added right at a range's start or end stays
        // outside it. Two characters added to [3, 5) give [5, 7) at 3, [3, 7) at 4 and [3, 5) at
        // 5.
        if (span.start >= position)
            span.start += added;
        if (span.end > position)
            span.end += added;
        // A range swallowed by the removal has both edges at position. Added text then moves only
        // its start, so start can end up past end; "less than" drops that case as well as the
        // empty one.
        if (span.start < span.end)
            result.push_back(span);
    }
    return result;
}

// Reads the ranges one by one through at(), so each step of a test checks single lookups, while
// spans() is compared at the end of a round.
Spans current(const SpanList &list)
{
    Spans spans;
    for (qsizetype i = 0; i < list.size(); ++i)
        spans.push_back(list.at(i));
    return spans;
}

// As text, a failed QCOMPARE prints both lists of ranges, such as "[1, 3) [5, 9)".
QString describe(const Spans &spans)
{
    QStringList parts;
    for (const StyleSpan &span : spans)
        parts.append(u"[%1, %2)"_s.arg(span.start).arg(span.end));
    return parts.join(u' ');
}

// Sorting the edges before pairing them gives ranges in order that never overlap, though they may
// touch: 2, 5, 5, 9 gives [2, 5) and [5, 9). Pairs of equal edges are dropped, so fewer than count
// may come back, and none for a length of 0.
Spans random_spans(QRandomGenerator &random, qsizetype length, int count)
{
    QList<qsizetype> edges;
    for (int i = 0; i < 2 * count; ++i)
        edges.append(random.bounded(length + 1));
    std::sort(edges.begin(), edges.end());
    Spans spans;
    for (qsizetype i = 0; i + 1 < edges.size(); i += 2) {
        if (edges[i] < edges[i + 1])
            spans.push_back({edges[i], edges[i + 1]});
    }
    return spans;
}

struct Edit {
    qsizetype position;
    qsizetype removed;
    qsizetype added;
};

} // namespace

class TestSpanList final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void edits_move_ranges_as_the_rule_says_data();
    void edits_move_ranges_as_the_rule_says();
    void replacing_ranges_between_edits();
};

// Edits of each kind, many in a row: the pending shift must give every range, at every
// step, the position that moving all of them at once gives.
void TestSpanList::edits_move_ranges_as_the_rule_says_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("typing on at one place") << u"typing"_s;
    QTest::newRow("typing and deleting back") << u"backspace"_s;
    QTest::newRow("edits jumping about") << u"jumping"_s;
    QTest::newRow("selections replaced, swallowing ranges") << u"selections"_s;
}

void TestSpanList::edits_move_ranges_as_the_rule_says()
{
    QFETCH(QString, kind);
    // The fixed seed makes a failing round come back the same on the next run.
    QRandomGenerator random(0x5A17);
    for (int round = 0; round < 50; ++round) {
        qsizetype length = 200;
        Spans model = random_spans(random, length, 30);
        SpanList list(model);
        qsizetype cursor = random.bounded(length + 1);
        for (int step = 0; step < 80; ++step) {
            Edit edit{cursor, 0, 1};
            if (kind == u"typing") {
                cursor += 1;
            } else if (kind == u"backspace") {
                // About one step in three deletes the character before the cursor; at offset 0
                // there is none, so it types instead.
                edit = random.bounded(3) == 0 && cursor > 0 ? Edit{cursor - 1, 1, 0} : Edit{cursor, 0, 1};
                cursor += edit.added - edit.removed;
            } else if (kind == u"jumping") {
                const qsizetype position = random.bounded(length + 1);
                // Removes up to three characters, never past the end: at position 199 of 200 the
                // bound is 2, which gives 0 or 1.
                const qsizetype removed = random.bounded(std::min<qsizetype>(3, length - position) + 1);
                edit = {position, removed, random.bounded(3)};
            } else {
                const qsizetype position = random.bounded(length + 1);
                edit = {position, random.bounded(length - position + 1) / 2, random.bounded(20)};
            }
            list.apply_edit(edit.position, edit.removed, edit.added);
            model = moved(model, edit.position, edit.removed, edit.added);
            // The length must follow each edit, since the next positions and removals are drawn
            // from it.
            length += edit.added - edit.removed;
            QCOMPARE(describe(current(list)), describe(model));
            const qsizetype probe = random.bounded(length + 1);
            // Ranges are in order, so the first match is the answer. One that ends exactly at the
            // probe does not count, and when none ends later the expected index is the number of
            // ranges.
            const auto expected = std::find_if(model.begin(), model.end(),
                                               [=](const StyleSpan &span) { return span.end > probe; });
            QCOMPARE(list.first_ending_after(probe), expected - model.begin());
        }
        QCOMPARE(describe(list.spans()), describe(model));
    }
}

// Replacements of every size (none by some, some by none, fewer by more and more by fewer)
// at every place, before, inside and after the part still waiting for its shift.
void TestSpanList::replacing_ranges_between_edits()
{
    QRandomGenerator random(0x2E91);
    for (int round = 0; round < 200; ++round) {
        qsizetype length = 300;
        Spans model = random_spans(random, length, 40);
        SpanList list(model);
        for (int step = 0; step < 20; ++step) {
            const qsizetype position = random.bounded(length + 1);
            const qsizetype added = random.bounded(4);
            list.apply_edit(position, 0, added);
            model = moved(model, position, 0, added);
            length += added;

            // The indexes first and last are half open, as in the erase below. Both may equal the
            // size, which makes the replacement an addition at the end.
            const auto first = qsizetype(random.bounded(int(model.size()) + 1));
            const auto last = first + qsizetype(random.bounded(int(model.size() - std::size_t(first)) + 1));
            // New ranges must fit between the neighbours that stay, or the list would lose its
            // order. With [2, 5) [8, 9) [12, 20) and only the middle one replaced, they are drawn
            // for a length of 7 and moved up by 5, into 5 to 12.
            const qsizetype from = first == 0 ? 0 : model[std::size_t(first - 1)].end;
            const qsizetype to = last == qsizetype(model.size()) ? length : model[std::size_t(last)].start;
            Spans spans;
            for (const StyleSpan &span : random_spans(random, to - from, random.bounded(5)))
                spans.push_back({span.start + from, span.end + from});
            list.replace(first, last, spans);
            model.erase(model.begin() + first, model.begin() + last);
            model.insert(model.begin() + first, spans.begin(), spans.end());
            QCOMPARE(describe(current(list)), describe(model));
        }
        QCOMPARE(describe(list.spans()), describe(model));
    }
}

QTEST_GUILESS_MAIN(TestSpanList)
#include "tst_span_list.moc"
