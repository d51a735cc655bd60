// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/block_places.h"

#include <QTest>

namespace {

// Lines 2–4, 6 and 9–12 of a text of 15 lines.
const QList<BodyBlock> BLOCKS = {{10, false, 2, 4}, {20, false, 6, 6}, {30, false, 9, 12}};
constexpr int LINES = 15;

} // namespace

Q_DECLARE_METATYPE(BlockPlace)

class TestBlockPlaces final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void places_of_lines_data()
    {
        QTest::addColumn<double>("line");
        QTest::addColumn<BlockPlace>("place");
        QTest::newRow("the top of the text is the top of the page") << 0.0 << BlockPlace{};
        QTest::newRow("blank lines above the first block") << 1.0 << BlockPlace{-1, true, 0.5, 2};
        QTest::newRow("a block's first line") << 2.0 << BlockPlace{0, false, 0, 3};
        QTest::newRow("a third of the way through a block") << 3.0 << BlockPlace{0, false, 1.0 / 3, 3};
        QTest::newRow("the blank line after a block") << 5.0 << BlockPlace{0, true, 0, 1};
        QTest::newRow("half a line into a block of one line") << 6.5 << BlockPlace{1, false, 0.5, 1};
        QTest::newRow("two blank lines after a block") << 8.0 << BlockPlace{1, true, 0.5, 2};
        QTest::newRow("below the last block") << 14.0 << BlockPlace{2, true, 0.5, 2};
        QTest::newRow("past the end") << 20.0 << BlockPlace{2, true, 1, 2};
    }

    // Each line has its place, and that place gives the line back.
    void places_of_lines()
    {
        QFETCH(double, line);
        QFETCH(BlockPlace, place);
        const BlockPlace found = place_of_line(BLOCKS, line, LINES);
        QCOMPARE(found.block, place.block);
        QCOMPARE(found.after, place.after);
        QCOMPARE(found.fraction, place.fraction);
        QCOMPARE(found.lines, place.lines);
        QCOMPARE(line_of_place(BLOCKS, found, LINES), std::min(line, double(LINES)));
    }

    void a_text_without_blocks()
    {
        QCOMPARE(place_of_line({}, 3, 6).fraction, 0.5);
        QCOMPARE(line_of_place({}, BlockPlace{-1, true, 0.5}, 6), 3.0);
    }

    // A place from a page with more blocks than the text now has stands at the end.
    void a_place_beyond_the_blocks() { QCOMPARE(line_of_place(BLOCKS, BlockPlace{7, false, 0.5}, LINES), LINES); }
};

QTEST_GUILESS_MAIN(TestBlockPlaces)

#include "tst_block_places.moc"
