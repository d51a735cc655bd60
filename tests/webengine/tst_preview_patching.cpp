// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "webengine/html_view_test.h"
#include "webengine/view_support.h"

#include "rendering/html_body.h"
#include "rendering/markdown.h"

#include <QImage>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

const QString INNER_HTML = BLOCKS_HTML;
const QString SCROLLED = u"window.scrollY"_s;
const QString ELEMENTS = BLOCK_ELEMENTS + u".length"_s;
constexpr int SCROLL_OFFSET = 700;
// The large document below loads in a few seconds on two cores here (its first load, an edit and
// a reload: 20 s in all): a bound ten times a load, for a machine under load.
constexpr int LARGE_PAGE_MS = 60000;

// Headings, lists, a table and enough paragraphs to scroll; no raw HTML.
QString base_document()
{
    QString text = u"# 제목\n\n첫 문단 **굵게** 그리고 `코드`.\n\n- 항목 하나\n- 항목 둘\n\n"
                   u"| 가 | 나 |\n|---|---|\n| 1 | 2 |\n\n"_s;
    for (int i = 0; i < 60; ++i)
        text += u"문단 %1: 한글과 English가 섞인 *글*.\n\n"_s.arg(i);
    return text + u"마지막 문단"_s;
}

// Large enough that its first load serves its top alone and adds the rest in two pieces or more.
QString large_document()
{
    QString text = u"# 긴 문서\n\n"_s;
    for (int i = 0; i < 70000; ++i)
        text += u"문단 %1: 한글과 English가 섞인 *글*.\n\n"_s.arg(i);
    return text;
}

// Some 3,000 blocks, paragraphs with a heading now and then: a page of a dozen parts, of which
// the view holds all but those near the top emptied.
QString parted_document()
{
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += (i % 100 == 0 ? u"## 절 %1\n\n"_s : u"문단 %1: 한글과 English가 섞인 *글*.\n\n"_s).arg(i);
    return text;
}

// The text without its paragraphs from `first` up to `end`.
QString without_paragraphs(const QString &text, int first, int end)
{
    const qsizetype from = text.indexOf(u"문단 %1:"_s.arg(first));
    return text.first(from) + text.sliced(text.indexOf(u"문단 %1:"_s.arg(end)));
}

QString with_raw_block(QString text)
{
    return text.replace(u"문단 30:"_s, u"<div class=\"box\">상자</div>\n\n문단 30:"_s);
}

// Replaces the text where the editing area does not scroll (the preview follows its scrolling),
// and releases a key that moves nothing, which starts the refresh.
void replace_text(EditorWindow *window, const QString &text)
{
    QTextCursor cursor(window->editing_area()->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    QTest::keyClick(window->editing_area(), Qt::Key_Shift);
}

// A page of the given blocks, none of them marked as raw HTML, as the view is handed it.
PreviewPage page_of(const QList<QByteArray> &blocks)
{
    PreviewPage page;
    for (const QByteArray &block : blocks) {
        page.body += block;
        page.blocks.append({page.body.size(), false});
    }
    return page;
}

} // namespace

class TestPreviewPatching : public HtmlViewTest
{
    Q_OBJECT

    // A window showing `text`, once its view has loaded the page.
    EditorWindow *open_loaded(const QString &text)
    {
        auto *window = new EditorWindow(context);
        QSignalSpy loaded(view_of(window), &QWebEngineView::loadFinished);
        replace_text(window, text);
        return load_succeeds(loaded) ? window : nullptr;
    }

    // The body of a fresh load of `text`'s page, in a window of its own.
    QString freshly_loaded_body(const QString &text)
    {
        EditorWindow *window = open_loaded(text);
        if (!window)
            return {};
        const QString body = evaluate(view_of(window), INNER_HTML).toString();
        delete window;
        return body;
    }

private Q_SLOTS:
    void edits_show_as_a_fresh_load_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("patched"); // else the view loads the page again
        const QString base = base_document();
        const auto edited = [&base](const QString &from, const QString &to) {
            Q_ASSERT(base.contains(from));
            return QString(base).replace(from, to);
        };
        QTest::newRow("inside a paragraph") << base << edited(u"문단 10:"_s, u"문단 10 고침:"_s) << true;
        QTest::newRow("inserting a block") << base << edited(u"문단 11:"_s, u"새 문단\n\n문단 11:"_s) << true;
        QTest::newRow("deleting a block") << base << edited(u"문단 12: 한글과 English가 섞인 *글*.\n\n"_s, {})
                                          << true;
        QTest::newRow("splitting a block") << base << edited(u"문단 13: 한글과"_s, u"문단 13:\n\n한글과"_s) << true;
        QTest::newRow("joining blocks") << base << edited(u"*글*.\n\n문단 14:"_s, u"*글*. 문단 14:"_s) << true;
        QTest::newRow("the first block") << base << edited(u"# 제목"_s, u"## 다른 제목"_s) << true;
        QTest::newRow("the last block") << base << edited(u"마지막 문단"_s, u"마지막 문단, 고침"_s) << true;
        QTest::newRow("appending a block") << base << base + u"\n\n> 덧붙인 인용"_s << true;
        QTest::newRow("a list item") << base << edited(u"- 항목 둘"_s, u"- 항목 둘\n- 항목 셋"_s) << true;
        QTest::newRow("beside an image") << edited(u"문단 10:"_s, u"문단 10: ![그림](그림.png)"_s)
                                         << edited(u"문단 10:"_s, u"문단 10 고침: ![그림](그림.png)"_s) << true;
        QTest::newRow("a table row") << base << edited(u"| 1 | 2 |"_s, u"| 1 | 2 |\n| 3 | 4 |"_s) << true;
        QTest::newRow("a code block") << base << edited(u"문단 15:"_s, u"```\n<코드> & \"따옴표\"\n```\n\n문단 15:"_s)
                                      << true;
        QTest::newRow("before a raw HTML block") << with_raw_block(base)
                                                 << with_raw_block(edited(u"문단 20:"_s, u"문단 20 고침:"_s)) << true;
        QTest::newRow("a raw HTML block") << with_raw_block(base)
                                          << with_raw_block(base).replace(u"상자"_s, u"<b>상자</b>"_s) << false;
        QTest::newRow("after a raw HTML block") << with_raw_block(base)
                                                << with_raw_block(edited(u"문단 40:"_s, u"문단 40 고침:"_s)) << false;
        QTest::newRow("an unclosed raw div") << base << edited(u"문단 20:"_s, u"<div>\n열린 채\n\n문단 20:"_s)
                                             << false;
        QTest::newRow("inline raw HTML") << base << edited(u"문단 20:"_s, u"문단 <b>20:"_s) << false;
        QTest::newRow("most blocks changed") << base << QString(base).replace(u"문단"_s, u"단락"_s) << false;
    }

    // What the view holds after each refresh equals a fresh load of the same page, and the
    // reader stays where they were.
    void edits_show_as_a_fresh_load()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, patched);
        const QString expected = freshly_loaded_body(after);
        QVERIFY(!expected.isEmpty());
        EditorWindow *window = open_loaded(before);
        QVERIFY(window);
        QWebEngineView *view = view_of(window);
        run_in_page(view, u"window.scrollTo(0, %1);"_s.arg(SCROLL_OFFSET));
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, SCROLLED).toInt(), SCROLL_OFFSET, 10000);

        QSignalSpy loads(view, &QWebEngineView::loadStarted);
        replace_text(window, after);
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, INNER_HTML).toString(), expected, 10000);
        QCOMPARE(!loads.isEmpty(), !patched);
        // A patch keeps the reader's place to the pixel; a load puts the reader back once its
        // layout reaches the place, within a pixel (the engine restores it in its own units).
        if (patched)
            QCOMPARE(evaluate(view, SCROLLED).toInt(), SCROLL_OFFSET);
        else
            QTRY_VERIFY_WITH_TIMEOUT(qAbs(evaluate(view, SCROLLED).toDouble() - SCROLL_OFFSET) <= 1.0, 10000);
    }

    void images_left_as_they_were_keep_their_elements_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("kept"); // of the images that were there before the edit
        QTest::newRow("the text beside it") << u"문단 10:"_s << u"문단 10 고침:"_s << 2;
        QTest::newRow("the paragraph split") << u"문단 10:"_s << u"문단\n\n10:"_s << 2;
        QTest::newRow("its description") << u"![그림 하나]"_s << u"![사진 하나]"_s << 1;
        QTest::newRow("its address") << u"(하나.png)"_s << u"(셋.png)"_s << 1;
        QTest::newRow("one more alike") << u"![그림 둘](둘.png)"_s << u"![그림 둘](둘.png) ![그림 둘](둘.png)"_s << 2;
        QTest::newRow("the paragraph deleted") << u"문단 10: ![그림 하나](하나.png) ![그림 둘](둘.png)\n\n"_s << QString()
                                               << 0;
    }

    // An image that a patch leaves as it was keeps its element, loaded, rather than being
    // fetched, decoded and laid out again; one that changed is the page's new one.
    void images_left_as_they_were_keep_their_elements()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, kept);
        const QString before = QString(base_document())
                                   .replace(u"문단 10:"_s, u"문단 10: ![그림 하나](하나.png) ![그림 둘](둘.png)\n\n"_s);
        QVERIFY(before.contains(from));
        const QString after = QString(before).replace(from, to);
        const QString expected = freshly_loaded_body(after);
        QVERIFY(!expected.isEmpty());
        EditorWindow *window = open_loaded(before);
        QVERIFY(window);
        QWebEngineView *view = view_of(window);
        run_in_page(view, u"for (const image of document.images) image.tvBefore = true;"_s);

        QSignalSpy loads(view, &QWebEngineView::loadStarted);
        replace_text(window, after);
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, INNER_HTML).toString(), expected, 10000);
        QVERIFY(loads.isEmpty());
        QCOMPARE(evaluate(view, u"Array.from(document.images).filter(image => image.tvBefore).length"_s).toInt(), kept);
    }

    void edits_in_emptied_parts_show_as_a_fresh_load_data()
    {
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("emptied"); // a piece of a block that stands emptied before the edit
        const QString base = parted_document();
        const auto edited = [&base](const QString &from, const QString &to) {
            Q_ASSERT(base.contains(from));
            return QString(base).replace(from, to);
        };
        QTest::newRow("inside a paragraph") << edited(u"문단 2001:"_s, u"문단 2001 고침:"_s) << u"문단 2001:"_s;
        QTest::newRow("inserting blocks") << edited(u"문단 1502:"_s, u"### 새 제목\n\n새 문단\n\n문단 1502:"_s)
                                          << u"문단 1502:"_s;
        QTest::newRow("deleting parts whole") << without_paragraphs(base, 701, 1699) << u"문단 701:"_s;
        QTest::newRow("deleting most of a part, which joins the next")
            << without_paragraphs(base, 1201, 1430) << u"문단 1201:"_s;
        QTest::newRow("inserting so many blocks that the part splits")
            << edited(u"문단 2501:"_s, u"끼운 문단.\n\n"_s.repeated(700) + u"문단 2501:"_s) << u"문단 2501:"_s;
        QTest::newRow("the last block") << edited(u"문단 2999:"_s, u"문단 2999 고침:"_s) << u"문단 2999:"_s;
        QTest::newRow("appending a block") << base + u"> 덧붙인 인용"_s << u"문단 2999:"_s;
        QTest::newRow("deleting the last blocks") << base.first(base.indexOf(u"문단 2901:"_s)) << u"문단 2901:"_s;
    }

    // An edit in a part that the view holds emptied, far below the reader, lands as in a fresh
    // load of the same page; the reader stays where they were, and the parts the edit filled are
    // emptied again.
    void edits_in_emptied_parts_show_as_a_fresh_load()
    {
        QFETCH(QString, after);
        QFETCH(QString, emptied);
        const QString expected = freshly_loaded_body(after);
        QVERIFY(!expected.isEmpty());
        EditorWindow *window = open_loaded(parted_document());
        QVERIFY(window);
        window->show();
        QWebEngineView *view = view_of(window);
        run_in_page(view, u"window.scrollTo(0, %1);"_s.arg(SCROLL_OFFSET));
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, SCROLLED).toInt(), SCROLL_OFFSET, 10000);
        const QString filled_parts = u"document.querySelectorAll('tv-part:not(.tv-emptied)').length"_s;
        const int filled = evaluate(view, filled_parts).toInt();
        const QString holds_emptied = u"Array.from(document.querySelectorAll('tv-part.tv-emptied'))"
                                      u".some(part => part.firstChild.data.includes(%1))"_s;
        QVERIFY(evaluate(view, holds_emptied.arg(u"'"_s + emptied + u"'"_s)).toBool());

        QSignalSpy loads(view, &QWebEngineView::loadStarted);
        replace_text(window, after);
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, INNER_HTML).toString(), expected, 10000);
        QVERIFY(loads.isEmpty());
        QCOMPARE(evaluate(view, SCROLLED).toInt(), SCROLL_OFFSET);
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(view, filled_parts).toInt() <= filled, 10000);
    }

    // A window closed while its view adds the pieces of a page goes at once and quietly: the
    // page answers the script still running as it is destroyed.
    void a_window_closes_while_the_pieces_come()
    {
        auto *window = new EditorWindow(context);
        QSignalSpy loaded(view_of(window), &QWebEngineView::loadFinished);
        replace_text(window, large_document());
        QVERIFY(loaded.wait(LARGE_PAGE_MS));
        delete window;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    void a_patched_page_paints_as_a_fresh_load_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("a block on screen") << u"문단 20:"_s << u"문단 20 고침:"_s;
        QTest::newRow("a block above, split in two") << u"문단 2: 한글과"_s << u"문단 2:\n\n한글과"_s;
    }

    // The screen after a patch shows what a fresh load of the same page shows at the same
    // scroll offset, to the pixel.
    void a_patched_page_paints_as_a_fresh_load()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QString before = base_document();
        const QString after = QString(before).replace(from, to);
        const auto shown_at_offset = [](EditorWindow *window) {
            window->show();
            QWebEngineView *view = view_of(window);
            run_in_page(view, u"window.scrollTo(0, %1);"_s.arg(SCROLL_OFFSET));
            QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, SCROLLED).toInt(), SCROLL_OFFSET, 10000);
        };
        EditorWindow *fresh = open_loaded(after);
        QVERIFY(fresh);
        shown_at_offset(fresh);
        EditorWindow *patched = open_loaded(before);
        QVERIFY(patched);
        shown_at_offset(patched);
        QSignalSpy loads(view_of(patched), &QWebEngineView::loadStarted);
        replace_text(patched, after);
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(view_of(patched), INNER_HTML).toString().contains(to.section(u'\n', -1)), 10000);
        QVERIFY(loads.isEmpty());
        QCOMPARE(evaluate(view_of(patched), SCROLLED).toInt(), SCROLL_OFFSET);
        const QImage expected = view_of(fresh)->grab().toImage();
        QVERIFY(!expected.isNull());
        QTRY_COMPARE_WITH_TIMEOUT(view_of(patched)->grab().toImage(), expected, 10000);
        // The view paints each part as a layer of its own; as the page itself, with its blocks in
        // body and without the view's style, it looks the same. The page is dimmed with the
        // change, and shown again after the dimmed page has painted: the screen then comes back
        // to what it was once the page paints without the parts.
        run_in_page(view_of(fresh), u"for (const part of document.querySelectorAll('tv-part')) part.replaceWith(...part.childNodes);"
                                    u" document.adoptedStyleSheets = []; document.body.style.opacity = '0.5';"_s);
        QTRY_VERIFY_WITH_TIMEOUT(view_of(fresh)->grab().toImage() != expected, 10000);
        QCOMPARE(evaluate(view_of(fresh), u"document.adoptedStyleSheets.length"_s).toInt(), 0);
        QCOMPARE(evaluate(view_of(fresh), u"document.querySelectorAll('tv-part').length"_s).toInt(), 0);
        run_in_page(view_of(fresh), u"document.body.style.opacity = '';"_s);
        QTRY_COMPARE_WITH_TIMEOUT(view_of(fresh)->grab().toImage(), expected, 10000);
    }

    // The HTML of a patched block is parsed where scripts never run and nothing leaves the
    // page; the blocks are marked as Markdown's own, so that the view patches them.
    void patched_blocks_stay_inert()
    {
        CountingServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        EditorWindow *window = open_loaded(u"시작"_s);
        QVERIFY(window);
        QWebEngineView *view = view_of(window);
        QList<QByteArray> blocks = {"<p>하나</p>\n", "<p>둘</p>\n", "<p>셋</p>\n", "<p>넷</p>\n"};
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        window->preview_pane()->show_page(page_of(blocks));
        QVERIFY(load_succeeds(loaded, 10000));

        const QByteArray remote = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
        blocks[1] = "<p><img src=\"missing.png\" onerror=\"document.title='ran'\">"
                    "<script>document.title='ran'</script><svg onload=\"document.title='ran'\"></svg>"
                    "<img src=\"" + remote + "/image.png\"><img srcset=\"" + remote + "/set.png 2x\"></p>\n";
        QSignalSpy loads(view, &QWebEngineView::loadStarted);
        window->preview_pane()->show_page(page_of(blocks));
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(view, INNER_HTML).toString().contains(u"missing.png"_s), 10000);
        // Each image has loaded or failed: its handlers would have run, its fetch been made.
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(view, u"Array.from(document.images).every(image => image.complete)"_s).toBool(), 10000);
        QVERIFY(settles(window));
        QVERIFY(loads.isEmpty());
        QVERIFY(view->title() != u"ran"_s);
        QCOMPARE(server.connections, 0);
    }

    // The first load of a large page shows its top as soon as that has loaded and adds the
    // rest after it; the view ends holding what a whole load gives, with an edit made meanwhile.
    void a_large_first_load_shows_its_top_first()
    {
        const QString text = large_document();
        const QString edited = QString(text).replace(u"문단 50000:"_s, u"문단 50000 고침:"_s);
        auto *window = new EditorWindow(context);
        QWebEngineView *view = view_of(window);
        // What the page held as it was loaded, before the view added anything.
        QWebEngineScript served;
        served.setInjectionPoint(QWebEngineScript::DocumentReady);
        served.setWorldId(QWebEngineScript::ApplicationWorld);
        served.setSourceCode(u"window.servedBlocks = "_s + ELEMENTS + u";"_s);
        view->page()->scripts().insert(served);
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        replace_text(window, text);
        QVERIFY(loaded.wait(LARGE_PAGE_MS));
        const qsizetype blocks = MarkdownConverter().convert(text)->blocks.size();
        const qsizetype served_blocks = evaluate(view, u"window.servedBlocks"_s).toLongLong();
        QVERIFY(served_blocks > 0);
        QVERIFY(served_blocks < blocks);
        replace_text(window, edited);
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(view, INNER_HTML).toString().contains(u"문단 50000 고침:"_s), LARGE_PAGE_MS);
        QCOMPARE(evaluate(view, ELEMENTS).toLongLong(), blocks);
        const QString pieced = evaluate(view, INNER_HTML).toString();

        QSignalSpy reloaded(view, &QWebEngineView::loadFinished);
        view->triggerPageAction(QWebEnginePage::Reload); // a reload serves the page whole
        QVERIFY(reloaded.wait(LARGE_PAGE_MS));
        QCOMPARE(evaluate(view, INNER_HTML).toString(), pieced);
    }

    // Whenever the renderer dies, the view ends showing the whole of the newest page.
    void a_killed_renderer_ends_in_the_current_page_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::newRow("between refreshes") << u"between"_s;
        QTest::newRow("while the refresh waits") << u"waiting"_s;
        QTest::newRow("as the page is handed over") << u"handed over"_s;
        QTest::newRow("as the page is handed over, edited again at once") << u"edited at once"_s;
    }

    void a_killed_renderer_ends_in_the_current_page()
    {
        QFETCH(QString, moment);
        const QString base = base_document();
        const QString first_edit = QString(base).replace(u"문단 10:"_s, u"문단 10 하나:"_s);
        const QString second_edit = QString(first_edit).replace(u"문단 50:"_s, u"문단 50 둘:"_s);
        const QString expected = freshly_loaded_body(second_edit);
        QVERIFY(!expected.isEmpty());
        EditorWindow *window = open_loaded(base);
        QVERIFY(window);
        QWebEngineView *view = view_of(window);
        const auto kill_renderer = [view] { ::kill(pid_t(view->page()->renderProcessPid()), SIGKILL); };
        if (moment == u"between"_s)
            kill_renderer();
        const bool at_hand_over = moment == u"handed over"_s || moment == u"edited at once"_s;
        const QMetaObject::Connection killer = at_hand_over
            ? connect(window, &EditorWindow::refreshed, view, kill_renderer, Qt::SingleShotConnection)
            : QMetaObject::Connection();
        QSignalSpy refreshed(window, &EditorWindow::refreshed);
        replace_text(window, first_edit);
        if (moment == u"waiting"_s)
            kill_renderer();
        if (moment == u"edited at once"_s)
            QVERIFY(refreshed.wait(20000)); // the renderer is gone, the view not back yet
        else
            QVERIFY(settles(window)); // the refresh has run, and the view has come back from the kill
        replace_text(window, second_edit);
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, INNER_HTML).toString(), expected, 20000);
    }
};

HTML_VIEW_TEST_MAIN(TestPreviewPatching)

#include "tst_preview_patching.moc"
