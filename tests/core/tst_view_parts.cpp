// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/view_parts.h"

#include "rendering/preview_page.h"

#include <QRegularExpression>
#include <QTest>

#include <cstring>
#include <functional>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(PreviewPage)

namespace {

// A page of `count` blocks, each the HTML that `kind` gives for its index.
PreviewPage page_of(qsizetype count, const std::function<QByteArray(qsizetype)> &kind)
{
    PreviewPage page;
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray block = kind(i);
        page.body += block;
        page.blocks.append({page.body.size(), block.startsWith("<div")});
    }
    return page;
}

QByteArray paragraph(qsizetype i)
{
    return "<p>문단 " + QByteArray::number(i) + " " + QByteArray(i % 7 * 40, 'x') + "</p>\n";
}

qsizetype blocks_in(const QByteArray &part)
{
    return part.count("</p>\n") + part.count("</h2>\n") + part.count("</table>\n") + part.count("</pre>\n");
}

// A part of a view's HTML: its body, and whether it came emptied.
struct Part {
    QByteArray body;
    bool emptied = false;
};

// The parts in a view's HTML. An emptied part holds its body in a comment and tells how many
// blocks it holds and the names of the first and last: a part that does not tell them right
// is given with an empty body.
QList<Part> parts_of(const QByteArray &html)
{
    static const QRegularExpression part(
        u"<tv-part (?:style=\"contain-intrinsic-size: auto \\d+px\">(.*?)</tv-part>"
        u"|class=\"tv-emptied\" data-blocks=\"(\\d+)\" data-first=\"(\\w+)\" data-last=\"(\\w+)\""
        u" style=\"height: \\d+px\"><!--(.*?)--></tv-part>)"_s,
        QRegularExpression::DotMatchesEverythingOption);
    QList<Part> parts;
    const QString text = QString::fromUtf8(html);
    for (auto match = part.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        if (found.capturedLength(1) > 0) {
            parts.append({found.captured(1).toUtf8()});
            continue;
        }
        const QByteArray body = found.captured(5).toUtf8();
        const QRegularExpression first(u"^<"_s + found.captured(3) + u"[ >]"_s);
        const QString last = u"</"_s + found.captured(4) + u">\n"_s;
        const bool told_right = blocks_in(body) == found.captured(2).toLongLong()
                                && first.match(found.captured(5)).hasMatch() && found.captured(5).endsWith(last);
        parts.append({told_right ? body : QByteArray(), true});
    }
    return parts;
}

QByteArray bodies(const QList<Part> &parts)
{
    QByteArray joined;
    for (const Part &part : parts)
        joined += part.body;
    return joined;
}

} // namespace

class TestViewParts final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pages_are_held_in_parts_data()
    {
        QTest::addColumn<PreviewPage>("page");
        QTest::addColumn<QList<qsizetype>>("sizes"); // of the parts, in blocks
        QTest::newRow("a short page is one part") << page_of(100, paragraph) << QList<qsizetype>{100};
        QTest::newRow("paragraphs") << page_of(3 * PART_BLOCKS + 100, paragraph)
                                    << QList<qsizetype>{PART_BLOCKS, PART_BLOCKS, PART_BLOCKS, 100};
        QTest::newRow("a small last part goes with the one before")
            << page_of(PART_BLOCKS + 10, paragraph) << QList<qsizetype>{PART_BLOCKS + 10};
        // Between a table or code and a paragraph the margins differ: no break there.
        QTest::newRow("no break beside tables and code")
            << page_of(2 * PART_BLOCKS,
                       [](qsizetype i) -> QByteArray {
                           if (i >= PART_BLOCKS - 1 && i < PART_BLOCKS + 4)
                               return i % 2 ? "<table>\n<tr><td>칸</td></tr>\n</table>\n" : "<pre><code>코드\n</code></pre>\n";
                           return paragraph(i);
                       })
            << QList<qsizetype>{PART_BLOCKS + 5, PART_BLOCKS - 5};
        QTest::newRow("a heading after a paragraph")
            << page_of(2 * PART_BLOCKS, [](qsizetype i) -> QByteArray { return i == PART_BLOCKS ? "<h2>절</h2>\n" : paragraph(i); })
            << QList<qsizetype>{PART_BLOCKS, PART_BLOCKS};
        QTest::newRow("raw HTML: no parts")
            << page_of(2 * PART_BLOCKS, [](qsizetype i) -> QByteArray { return i == 3 ? "<div>상자</div>\n" : paragraph(i); })
            << QList<qsizetype>{};
    }

    // The view's page holds the body's blocks unchanged, in parts that break only where the
    // margins allow, and its first part alone followed by the pieces gives the same parts.
    void pages_are_held_in_parts()
    {
        QFETCH(PreviewPage, page);
        QFETCH(QList<qsizetype>, sizes);
        const QByteArray &body = page.body;
        const QByteArray whole = view_page_html(page, page.blocks.size(), 600);
        if (sizes.isEmpty()) {
            QVERIFY(!is_parted(page));
            QCOMPARE(whole, build_preview_page(page));
            return;
        }
        QVERIFY(is_parted(page));
        QVERIFY(whole.startsWith(preview_page_head()));
        QVERIFY(whole.endsWith("</body></html>"));
        // Only the first part comes filled: the view fills the others as the reader comes near.
        const QList<Part> parts = parts_of(whole);
        QList<qsizetype> found;
        for (const Part &part : parts) {
            QCOMPARE(part.emptied, &part != &parts.first());
            found.append(blocks_in(part.body));
        }
        QCOMPARE(found, sizes);
        QCOMPARE(bodies(parts), body);

        const qsizetype top = part_size(page, 0);
        QCOMPARE(top, sizes.first());
        QByteArray pieced = view_page_html(page, top, 600);
        QCOMPARE(parts_of(pieced).size(), 1);
        QVERIFY(!parts_of(pieced).first().emptied);
        pieced.chop(qsizetype(strlen("</body></html>")));
        for (qsizetype shown = top; shown < page.blocks.size();) {
            qsizetype count = 0;
            const QByteArray piece = next_parts_html(page, shown, 600, &count);
            QVERIFY(count > 0);
            QVERIFY(piece.size() <= PIECE_BYTES + 100 || parts_of(piece).size() == 1);
            pieced += piece;
            shown += count;
        }
        QCOMPARE(pieced + "</body></html>", whole);
    }

    void a_part_that_a_comment_would_change_comes_filled_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::newRow("the end of a comment") << QByteArray("<p>화살표 --></p>\n");
        QTest::newRow("the other end of a comment") << QByteArray("<p>화살표 --!></p>\n");
        QTest::newRow("a carriage return") << QByteArray("<p>줄\r바꿈</p>\n");
        QTest::newRow("a null character") << QByteArray("<p>널\0문자</p>\n", sizeof("<p>널\0문자</p>\n") - 1);
    }

    // The converter escapes '>' and drops carriage returns and null characters, but should a
    // block hold them, its part comes filled rather than changed.
    void a_part_that_a_comment_would_change_comes_filled()
    {
        QFETCH(QByteArray, block);
        const PreviewPage page = page_of(3 * PART_BLOCKS, [&block](qsizetype i) {
            return i == PART_BLOCKS + 5 ? block : paragraph(i);
        });
        const QList<Part> parts = parts_of(view_page_html(page, page.blocks.size(), 600));
        QCOMPARE(parts.size(), 3);
        QVERIFY(!parts[1].emptied);
        QVERIFY(parts[1].body.contains(block));
        QVERIFY(parts[2].emptied);
        QCOMPARE(bodies(parts), page.body);
    }

    // A part's height is estimated from its bytes and the view's width: more text, or a
    // narrower view, makes it taller.
    void part_heights_follow_bytes_and_width()
    {
        const auto height = [](const QByteArray &html) {
            static const QRegularExpression estimate(u"auto (\\d+)px"_s);
            return estimate.match(QString::fromUtf8(html)).captured(1).toInt();
        };
        const PreviewPage short_page = page_of(PART_BLOCKS, [](qsizetype) { return QByteArray("<p>짧은</p>\n"); });
        const PreviewPage long_page = page_of(PART_BLOCKS, [](qsizetype) -> QByteArray { return "<p>" + QByteArray(900, 'x') + "</p>\n"; });
        QVERIFY(height(view_page_html(long_page, PART_BLOCKS, 600)) > height(view_page_html(short_page, PART_BLOCKS, 600)));
        QVERIFY(height(view_page_html(long_page, PART_BLOCKS, 400)) > height(view_page_html(long_page, PART_BLOCKS, 800)));
        QVERIFY(height(view_page_html(short_page, PART_BLOCKS, 0)) > 0);
    }
};

QTEST_GUILESS_MAIN(TestViewParts)

#include "tst_view_parts.moc"
