// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/page_patch.h"

#include "rendering/changed_blocks.h"
#include "rendering/markdown.h"
#include "rendering/preview_page.h"
#include "text_edits.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A page of blocks written as "p:text", or "raw:text" for a block of raw HTML.
PreviewPage page_of(const QStringList &blocks)
{
    PreviewPage page;
    for (const QString &block : blocks) {
        const bool raw = block.startsWith(u"raw:"_s);
        // The text is what follows the first colon. Each block is recorded with the offset where
        // it ends in the body, so the body must grow before its size is taken: "p:가" gives 11
        // bytes, and a second block like it ends at 22. Raw blocks get the same HTML and differ by
        // their flag alone.
        page.body += "<p>" + block.section(u':', 1).toUtf8() + "</p>\n";
        page.blocks.append({page.body.size(), raw});
    }
    return page;
}

// Blocks a..h changed as a change says, the new blocks named after `step`.
QStringList changed(QStringList blocks, const BlockChange &change, const QString &step)
{
    // Removing before inserting lets `first` serve both steps. With {1, 2, 1, 0} and step x, a b c
    // d becomes a x0 d. The fourth number of a change does not matter to the list of blocks.
    blocks.remove(change.first, change.removed);
    for (qsizetype i = 0; i < change.added; ++i)
        blocks.insert(change.first + i, step + QString::number(i));
    return blocks;
}

} // namespace

// Checks how a view's page is brought up to date by replacing a run of blocks. plan_block_patch()
// gets the run from the record a conversion left, or by comparing the two pages, and gives nothing
// where the page has to be loaded whole. Records of changes in a row are combined, and a simulated
// view puts these steps together over many edits.
class TestPagePatch final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void patches_data()
    {
        QTest::addColumn<QStringList>("old_blocks");
        QTest::addColumn<QStringList>("new_blocks");
        QTest::addColumn<bool>("patched"); // else the view loads the page
        QTest::addColumn<BlockRun>("run");
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<qsizetype>("elements_after"); // -1 where only the difference is known
        const QStringList five = {u"p:가"_s, u"p:나"_s, u"p:다"_s, u"p:라"_s, u"p:마"_s};
        const auto with = [&five](qsizetype at, const QString &block) {
            QStringList blocks = five;
            blocks[at] = block;
            return blocks;
        };
        // With five equal blocks the comparison runs through to the end, so the empty run stands
        // at 5, not at 0.
        QTest::newRow("nothing changed") << five << five << true << BlockRun{5, 0, 0} << QByteArray() << qsizetype(5);
        QTest::newRow("one block in the middle")
            << five << with(2, u"p:다다"_s) << true << BlockRun{2, 1, 1} << QByteArray("<p>다다</p>\n") << qsizetype(5);
        QTest::newRow("the first block") << five << with(0, u"p:하"_s) << true << BlockRun{0, 1, 1}
                                         << QByteArray("<p>하</p>\n") << qsizetype(5);
        QTest::newRow("a block appended") << five << five + QStringList{u"p:바"_s} << true << BlockRun{5, 0, 1}
                                          << QByteArray("<p>바</p>\n") << qsizetype(6);
        QTest::newRow("a block removed") << five << QStringList{u"p:가"_s, u"p:나"_s, u"p:라"_s, u"p:마"_s} << true
                                         << BlockRun{2, 1, 0} << QByteArray() << qsizetype(4);
        QTest::newRow("a block split in two")
            << five << QStringList{u"p:가"_s, u"p:나"_s, u"p:다"_s, u"p:라1"_s, u"p:라2"_s, u"p:마"_s} << true
            << BlockRun{3, 1, 2} << QByteArray("<p>라1</p>\n<p>라2</p>\n") << qsizetype(6);
        // The equal blocks are counted from the front first. Both 가 and the first 나 match, so the
        // second 나 is the new one, at 2; counted from the back it would have been at 1.
        QTest::newRow("a repeated block inserted")
            << five << QStringList{u"p:가"_s, u"p:나"_s, u"p:나"_s, u"p:다"_s, u"p:라"_s, u"p:마"_s} << true
            << BlockRun{2, 0, 1} << QByteArray("<p>나</p>\n") << qsizetype(6);
        // A raw block may give any number of elements. Behind the run it does not shift the run's
        // place, so a patch is possible, but the number of elements in the page is not known.
        QTest::newRow("raw HTML after the run") << with(4, u"raw:마"_s) << QStringList{u"p:가가"_s, u"p:나"_s, u"p:다"_s, u"p:라"_s, u"raw:마"_s}
                                                << true << BlockRun{0, 1, 1} << QByteArray("<p>가가</p>\n") << qsizetype(-1);
        // Raw HTML ahead of the run leaves open at which element the run begins, so the page is
        // loaded.
        QTest::newRow("raw HTML before the run") << with(0, u"raw:가"_s) << QStringList{u"raw:가"_s, u"p:나"_s, u"p:다다"_s, u"p:라"_s, u"p:마"_s}
                                                 << false << BlockRun{} << QByteArray() << qsizetype(0);
        QTest::newRow("raw HTML in the new run") << five << with(2, u"raw:다"_s) << false << BlockRun{} << QByteArray()
                                                 << qsizetype(0);
        QTest::newRow("raw HTML in the old run") << with(2, u"raw:다"_s) << five << false << BlockRun{} << QByteArray()
                                                 << qsizetype(0);
        // The run would be {1, 3, 3}, more than half of the old blocks, and loading is preferred.
        // Two of five are still patched, as the first row of patch_follows_the_record_data()
        // shows.
        QTest::newRow("three blocks of five") << five << QStringList{u"p:가"_s, u"p:1"_s, u"p:2"_s, u"p:3"_s, u"p:마"_s}
                                              << false << BlockRun{} << QByteArray() << qsizetype(0);
        QTest::newRow("from nothing") << QStringList() << QStringList{u"p:가"_s} << false << BlockRun{} << QByteArray()
                                      << qsizetype(0);
    }

    void patches()
    {
        QFETCH(QStringList, old_blocks);
        QFETCH(QStringList, new_blocks);
        QFETCH(bool, patched);
        const PreviewPage old_page = page_of(old_blocks);
        const PreviewPage new_page = page_of(new_blocks);
        const std::optional<BlockPatch> patch = plan_block_patch(old_page, new_page);
        QCOMPARE(patch.has_value(), patched);
        // Rows without a patch hold only fillers in the columns fetched below.
        if (!patch)
            return;
        QFETCH(BlockRun, run);
        QFETCH(QByteArray, html);
        QFETCH(qsizetype, elements_after);
        QCOMPARE(patch->run, run);
        QCOMPARE(patch->html.toByteArray(), html);
        const qsizetype before = old_blocks.size();
        // A block split in two gives 5 - 1 + 2 = 6.
        const qsizetype after = before - run.removed + run.added;
        QVERIFY(patch->matches(before, after));
        // The right number before with a wrong one after is refused, with or without raw HTML,
        // since the difference no longer fits the run.
        QVERIFY(!patch->matches(before, after + 1));
        if (elements_after >= 0) {
            QCOMPARE(after, elements_after);
            // Both numbers are one too high here, so their difference still fits. Where each block
            // gives one element the count itself must be right too; with raw HTML behind the run
            // the difference is all there is to check.
            QVERIFY(!patch->matches(before + 1, after + 1)); // an element more than blocks
        } else {
            QVERIFY(patch->matches(before + 1, after + 1)); // raw HTML may give any number
        }
    }

    // Two changes in a row make one: blocks outside it are as they were before both.
    void changes_combine_data()
    {
        QTest::addColumn<BlockChange>("first");
        QTest::addColumn<BlockChange>("second");
        QTest::addColumn<BlockChange>("combined");
        // Positions in the second change count in the list the first one left. The result spans
        // both: old blocks 1 to 6 are six, and with one fewer after the second change five stand
        // in their place. The fourth number is the sum of the two, here and in the other rows.
        QTest::newRow("the second after the first") << BlockChange{1, 1, 1, 0} << BlockChange{5, 2, 1, -1}
                                                    << BlockChange{1, 6, 5, -1};
        QTest::newRow("the second before the first") << BlockChange{5, 1, 2, 3} << BlockChange{0, 1, 1, 0}
                                                     << BlockChange{0, 6, 7, 3};
        // The second takes away one of the three blocks the first added, so the old blocks touched
        // stay the same and 3 - 1 = 2 are added.
        QTest::newRow("the second inside what the first added")
            << BlockChange{2, 1, 3, 2} << BlockChange{3, 1, 0, -1} << BlockChange{2, 1, 2, 1};
        QTest::newRow("the second over the first and more")
            << BlockChange{3, 1, 1, 0} << BlockChange{2, 3, 1, 0} << BlockChange{2, 3, 1, 0};
        // What was added is gone again, and no old block was touched: an empty change remains,
        // still at position 2.
        QTest::newRow("the second takes away what the first added")
            << BlockChange{2, 0, 2, 4} << BlockChange{2, 2, 0, -4} << BlockChange{2, 0, 0, 0};
        // An empty change must not count as one at position 0. Spanning from there would give {0,
        // 5, 5, 1} and replace four blocks that are the same.
        QTest::newRow("the first changed nothing") << BlockChange{0, 0, 0, 0} << BlockChange{4, 1, 1, 1}
                                                   << BlockChange{4, 1, 1, 1};
        QTest::newRow("the second changed nothing") << BlockChange{4, 1, 1, 1} << BlockChange{0, 0, 0, 0}
                                                    << BlockChange{4, 1, 1, 1};
        // There are eight blocks, so 8 is the place after the last one, and 9 is that place once a
        // block was added.
        QTest::newRow("both added at the end") << BlockChange{8, 0, 1, 2} << BlockChange{9, 0, 1, 2}
                                               << BlockChange{8, 0, 2, 4};
        QTest::newRow("everything replaced, then the end") << BlockChange{0, 8, 2, -5} << BlockChange{1, 1, 1, 0}
                                                           << BlockChange{0, 8, 2, -5};
    }

    void changes_combine()
    {
        QFETCH(BlockChange, first);
        QFETCH(BlockChange, second);
        QFETCH(BlockChange, combined);
        QCOMPARE(combined_change(first, second), combined);
        const QStringList blocks = {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s};
        const QStringList after_both = changed(changed(blocks, first, u"x"_s), second, u"y"_s);
        QStringList at_once = changed(blocks, combined, u"?"_s);
        for (qsizetype i = 0; i < combined.added; ++i)
            at_once[combined.first + i] = after_both[combined.first + i];
        QCOMPARE(at_once, after_both);
    }

    // The view's patch is the conversion's record where that is counted from the page the view
    // holds and fits it; otherwise the pages are compared.
    void patch_follows_the_record_data()
    {
        QTest::addColumn<quint64>("old_version");
        QTest::addColumn<quint64>("from"); // 0 for a page without a record
        QTest::addColumn<BlockChange>("recorded");
        QTest::addColumn<BlockRun>("run");
        // What comparing the two pages finds: they differ in block 2 alone. The records in the
        // rows are wider, so the run tells which way was taken.
        const BlockRun compared{2, 1, 1};
        QTest::newRow("the record, edges and all") << quint64(4) << quint64(4) << BlockChange{1, 2, 2, 0}
                                                   << BlockRun{1, 2, 2};
        QTest::newRow("no record") << quint64(4) << quint64(0) << BlockChange{} << compared;
        // The record counts from version 3 while the view holds 4, so its positions say nothing
        // about the page shown.
        QTest::newRow("a record from another page") << quint64(4) << quint64(3) << BlockChange{1, 2, 2, 0} << compared;
        QTest::newRow("the old page of no conversion") << quint64(0) << quint64(0) << BlockChange{1, 2, 2, 0}
                                                       << compared;
        // Three blocks from 3 on would reach to 6, past the five there are.
        QTest::newRow("a record past the blocks") << quint64(4) << quint64(4) << BlockChange{3, 3, 3, 0} << compared;
        // 5 - 2 + 3 makes six blocks, but the new page has five.
        QTest::newRow("a record of other counts") << quint64(4) << quint64(4) << BlockChange{1, 2, 3, 0} << compared;
        // This record fits both pages, yet it covers too much for a patch. The comparison still
        // finds the one block that differs.
        QTest::newRow("a record over most blocks") << quint64(4) << quint64(4) << BlockChange{0, 5, 5, 0}
                                                   << compared;
    }

    void patch_follows_the_record()
    {
        QFETCH(quint64, old_version);
        QFETCH(quint64, from);
        QFETCH(BlockChange, recorded);
        QFETCH(BlockRun, run);
        PreviewPage old_page = page_of({u"p:가"_s, u"p:나"_s, u"p:다"_s, u"p:라"_s, u"p:마"_s});
        old_page.version = old_version;
        PreviewPage new_page = page_of({u"p:가"_s, u"p:나"_s, u"p:다다"_s, u"p:라"_s, u"p:마"_s});
        new_page.version = old_version + 1;
        if (from > 0)
            new_page.change = PageChange{from, recorded};
        const std::optional<BlockPatch> patch = plan_block_patch(old_page, new_page);
        QVERIFY(patch);
        QCOMPARE(patch->run, run);
        // Checks the outcome as well as the run: a wider run must lead to the same page.
        QVERIFY(patch_brings(old_page, *patch, new_page));
    }

    // A view given the pages of a text's conversions, one after another, that takes only some
    // of them (it is busy meanwhile; the conversions for an export are never given): every
    // patch brings it to the page it takes, and most come from the conversions' records.
    void pages_taken_now_and_then()
    {
        const MdParseFunction parse = markdown_parse_function();
        QVERIFY(parse);
        const std::vector<std::string> pieces = {"\n", "\n\n", "# ", "- ", "> ", "```", "*", "x", "가", "1. ",
                                                 "---", "    "};
        QRandomGenerator random(35);
        std::string text;
        for (int i = 0; i < 300; ++i)
            text += "Paragraph " + std::to_string(i) + (i % 5 == 0 ? "\n- item\n- next\n\n" : " text\n\n");
        ChangedBlocks blocks;
        QVERIFY(blocks.convert_whole(parse, text));
        PreviewPage shown = preview_page(blocks.body());
        // The newest page given to the view but not yet taken. It has to hold the changes since
        // the page shown, not just those of the latest conversion.
        std::optional<PreviewPage> waiting;
        int from_records = 0;
        for (int edit = 0; edit < 400; ++edit) {
            const std::string before = text;
            if (!edit_at_random(text, random, pieces, 5))
                continue;
            // The conversion runs on every edit, whether or not its page is used, since the next
            // one starts from its blocks.
            if (!blocks.convert_changes(parse, line_count(text), unchanged_lines(before, text), line_reader(text)))
                QVERIFY(blocks.convert_whole(parse, text));
            // 0 stands for an export, 1 for a busy view, and 2 and 3 for a page taken, so about
            // half of the edits reach the view.
            const int turn = int(random.bounded(4));
            if (turn == 0)
                continue; // converted for an export: no page given
            const PreviewPage page = preview_page(blocks.body());
            // While a page waits, the new one is joined to it, so that edits the view missed stay
            // in the record.
            waiting = waiting ? following_page(*waiting, page) : page;
            if (turn == 1)
                continue; // the view is busy
            // Takes the waiting page and empties the place in one step; otherwise the next page
            // would be joined to one already shown.
            const PreviewPage taken = *std::exchange(waiting, std::nullopt);
            if (const std::optional<BlockPatch> patch = plan_block_patch(shown, taken)) {
                QVERIFY2(patch_brings(shown, *patch, taken), qPrintable(u"edit %1"_s.arg(edit)));
                // A patch counts as taken from the record when the record starts from the page
                // shown and the run agrees with it in place and length.
                const bool recorded = taken.change && taken.change->from == shown.version;
                from_records += recorded && patch->run.first == taken.change->blocks.first
                                && patch->run.removed == taken.change->blocks.removed;
            }
            // Done without a patch too: the view has then loaded the page whole and shows it all
            // the same.
            shown = taken;
        }
        // About 200 pages are taken. Without this check the test would pass even if each patch
        // came from a comparison and the records were of no use.
        QVERIFY2(from_records > 100, qPrintable(QString::number(from_records)));
    }

    void javascript_strings_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QByteArray>("literal");
        QTest::newRow("plain and Hangul") << QByteArray("<p>한글</p>") << QByteArray("\"<p>한글</p>\"");
        QTest::newRow("quotes and backslash") << QByteArray("a\"b\\c'd") << QByteArray("\"a\\\"b\\\\c'd\"");
        QTest::newRow("line ends and controls") << QByteArray("a\nb\rc\td\x01") << QByteArray("\"a\\nb\\u000dc\\u0009d\\u0001\"");
        // These two end a line in older JavaScript, even inside a string, and so must be escaped.
        // U+2027 differs from them in its last UTF-8 byte only and must be left as it is.
        QTest::newRow("line and paragraph separators")
            << QByteArray("a\u2028b\u2029c\u2027") << QByteArray("\"a\\u2028b\\u2029c\u2027\"");
    }

    void javascript_strings()
    {
        QFETCH(QByteArray, utf8);
        QFETCH(QByteArray, literal);
        QCOMPARE(javascript_string(utf8), literal);
    }
};

// No window is opened: the view is played by the tests, and a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestPagePatch)

#include "tst_page_patch.moc"
