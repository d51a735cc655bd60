// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/typing_runs.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One typing: its text, where it goes in, at what time, over a selection, and whether it
// should join the step before; "-" for a change of the text in between.
struct Typed {
    QString text;
    // Counted in UTF-16 units, as QString counts its length.
    qsizetype position = 0;
    qint64 time_ms = 0;
    bool over_selection = false;
    // The expected answer, not an input. It is false for the first typing of each row, which has
    // no step to join.
    bool joins = false;
};

} // namespace

// Lets the list travel through the test's data table as a QVariant. The macro specialises a Qt
// template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Typed>)

class TestTypingRuns final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void steps_of_typing_data()
    {
        QTest::addColumn<QList<Typed>>("typing");
        QTest::newRow("a word is one step")
            << QList<Typed>{{u"a"_s, 0, 0, false, false}, {u"b"_s, 1, 100, false, true}, {u"c"_s, 2, 900, false, true}};
        // The space still joins the word before it; it is the next letter that starts anew, though
        // it follows directly and only 10 ms later.
        QTest::newRow("a space ends the step it is typed in")
            << QList<Typed>{{u"a"_s, 0, 0, false, false}, {u" "_s, 1, 10, false, true}, {u"b"_s, 2, 20, false, false}};
        QTest::newRow("a line break and a tab end it too")
            << QList<Typed>{{u"a"_s, 0, 0, false, false}, {u"\n"_s, 1, 10, false, true}, {u"\t"_s, 2, 20, false, false},
                            {u"b"_s, 3, 30, false, false}};
        // The limit itself already counts as a pause: 999 ms after "a" still joins, while 1999 -
        // 999 = 1000 ms after "b" does not.
        QTest::newRow("a pause of a second starts a step")
            << QList<Typed>{{u"a"_s, 0, 0, false, false}, {u"b"_s, 1, 999, false, true}, {u"c"_s, 2, 1999, false, false}};
        QTest::newRow("typing elsewhere starts a step")
            << QList<Typed>{{u"a"_s, 0, 0, false, false}, {u"b"_s, 5, 10, false, false}, {u"c"_s, 6, 20, false, true}};
        // "b" has the position and time that would let it join, so the selection alone makes the
        // difference. "c" then joins the step that "b" began.
        QTest::newRow("typing over a selection starts a step")
            << QList<Typed>{{u"a"_s, 0, 0, false, false}, {u"b"_s, 1, 10, true, false}, {u"c"_s, 2, 20, false, true}};
        // The emoji is two units long, so typing that goes on from position 2 comes next at 4, not
        // 3.
        QTest::newRow("syllables of an input method count by their length")
            << QList<Typed>{{u"안"_s, 0, 0, false, false}, {u"녕"_s, 1, 10, false, true}, {u"😀"_s, 2, 20, false, true},
                            {u"x"_s, 4, 30, false, true}};
        // Only the text of the "-" entry is used. Without it "b" would join, being in place and 10
        // ms after "a".
        QTest::newRow("another change of the text in between")
            << QList<Typed>{{u"a"_s, 0, 0, false, false}, {u"-"_s}, {u"b"_s, 1, 10, false, false}};
    }

    void steps_of_typing()
    {
        QFETCH(QList<Typed>, typing);
        // One object serves the whole row, since each answer depends on the typings before it. The
        // calls must be made in the order of the list.
        TypingRuns runs;
        for (const Typed &typed : typing) {
            if (typed.text == u"-"_s) {
                runs.end();
                continue;
            }
            QCOMPARE(runs.joins(typed.position, typed.over_selection, typed.text, typed.time_ms), typed.joins);
        }
    }
};

QTEST_GUILESS_MAIN(TestTypingRuns)
#include "tst_typing_runs.moc"
