// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/page_patch.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A page of blocks written as "p:text", or "raw:text" for a block of raw HTML.
PreviewPage page_of(const QStringList &blocks)
{
    PreviewPage page{"<html><head></head><body>", 0, {}};
    page.body_start = page.html.size();
    for (const QString &block : blocks) {
        const bool raw = block.startsWith(u"raw:"_s);
        page.html += "<p>" + block.section(u':', 1).toUtf8() + "</p>\n";
        page.blocks.append({page.html.size() - page.body_start, raw});
    }
    page.html += "</body></html>";
    return page;
}

} // namespace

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
        QTest::newRow("a repeated block inserted")
            << five << QStringList{u"p:가"_s, u"p:나"_s, u"p:나"_s, u"p:다"_s, u"p:라"_s, u"p:마"_s} << true
            << BlockRun{2, 0, 1} << QByteArray("<p>나</p>\n") << qsizetype(6);
        QTest::newRow("raw HTML after the run") << with(4, u"raw:마"_s) << QStringList{u"p:가가"_s, u"p:나"_s, u"p:다"_s, u"p:라"_s, u"raw:마"_s}
                                                << true << BlockRun{0, 1, 1} << QByteArray("<p>가가</p>\n") << qsizetype(-1);
        QTest::newRow("raw HTML before the run") << with(0, u"raw:가"_s) << QStringList{u"raw:가"_s, u"p:나"_s, u"p:다다"_s, u"p:라"_s, u"p:마"_s}
                                                 << false << BlockRun{} << QByteArray() << qsizetype(0);
        QTest::newRow("raw HTML in the new run") << five << with(2, u"raw:다"_s) << false << BlockRun{} << QByteArray()
                                                 << qsizetype(0);
        QTest::newRow("raw HTML in the old run") << with(2, u"raw:다"_s) << five << false << BlockRun{} << QByteArray()
                                                 << qsizetype(0);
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
        if (!patch)
            return;
        QFETCH(BlockRun, run);
        QFETCH(QByteArray, html);
        QFETCH(qsizetype, elements_after);
        QCOMPARE(patch->run, run);
        QCOMPARE(patch->html.toByteArray(), html);
        const qsizetype before = old_blocks.size();
        const qsizetype after = before - run.removed + run.added;
        QVERIFY(patch->matches(before, after));
        QVERIFY(!patch->matches(before, after + 1));
        if (elements_after >= 0) {
            QCOMPARE(after, elements_after);
            QVERIFY(!patch->matches(before + 1, after + 1)); // an element more than blocks
        } else {
            QVERIFY(patch->matches(before + 1, after + 1)); // raw HTML may give any number
        }
    }

    void javascript_strings_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QByteArray>("literal");
        QTest::newRow("plain and Hangul") << QByteArray("<p>한글</p>") << QByteArray("\"<p>한글</p>\"");
        QTest::newRow("quotes and backslash") << QByteArray("a\"b\\c'd") << QByteArray("\"a\\\"b\\\\c'd\"");
        QTest::newRow("line ends and controls") << QByteArray("a\nb\rc\td\x01") << QByteArray("\"a\\nb\\u000dc\\u0009d\\u0001\"");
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

QTEST_GUILESS_MAIN(TestPagePatch)

#include "tst_page_patch.moc"
