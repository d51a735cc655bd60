// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "webengine/html_view_test.h"
#include "webengine/view_support.h"

#include "rendering/markdown.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWebEngineView>

#include <csignal>

using namespace Qt::StringLiterals;

namespace {

// The block element at the top of the view and how far the view has gone into it: the page's
// own account, independent of how the window scrolled it.
const QString TOP_ELEMENT = uR"js((function () {
    const kids = %1;
    for (let i = kids.length - 1; i >= 0; --i) {
        if (!kids[i].isConnected)
            continue; // in an emptied part, not on the screen
        const box = kids[i].getBoundingClientRect();
        if (box.top <= 0.5)
            return [i, -box.top / box.height];
    }
    return [-1, 0];
})())js"_s.arg(BLOCK_ELEMENTS);

const QString PAGE_END = u"window.scrollY > 0 && window.scrollY + window.innerHeight >= document.documentElement.scrollHeight - 1"_s;

// A run of short paragraphs, a table of 60 rows, a code block of 80 lines, a tall image, and
// enough paragraphs after them for every line of those to reach the editing area's top.
QString tall_document()
{
    QString text = u"# 스크롤\n\n"_s;
    for (int i = 0; i < 30; ++i)
        text += u"짧은 문단 %1.\n\n"_s.arg(i);
    text += u"| 번호 | 이름 |\n|---|---|\n"_s;
    for (int i = 0; i < 60; ++i)
        text += u"| %1 | 행 %1 |\n"_s.arg(i);
    text += u"\n```\n"_s;
    for (int i = 0; i < 80; ++i)
        text += u"code line %1\n"_s.arg(i);
    text += u"```\n\n![그림](tall.png)\n\n"_s;
    for (int i = 0; i < 100; ++i)
        text += u"뒤 문단 %1.\n\n"_s.arg(i);
    return text;
}

QScrollBar *editor_bar(EditorWindow *window)
{
    return window->editing_area()->verticalScrollBar();
}

int top_line(EditorWindow *window)
{
    const QTextDocument *document = window->editing_area()->document();
    return document->findBlockByLineNumber(editor_bar(window)->value()).blockNumber();
}

// Puts `line` at the editing area's top, as dragging its scroll bar does (no line wraps here).
void scroll_editor_to(EditorWindow *window, int line)
{
    editor_bar(window)->setValue(window->editing_area()->document()->findBlockByNumber(line).firstLineNumber());
}

struct BlockOfLine {
    qsizetype block;
    double lines_above; // of the block, above the line
    int lines;
};

BlockOfLine block_of_line(const QString &text, int line)
{
    const std::optional<HtmlBody> body = MarkdownConverter().convert(text);
    for (qsizetype i = 0; body && i < body->blocks.size(); ++i) {
        const BodyBlock &block = body->blocks[i];
        if (block.first_line <= line && line <= block.last_line)
            return {i, double(line - block.first_line), block.last_line - block.first_line + 1};
    }
    return {-1, 0, 0};
}

// The first line of the text that holds `piece`.
int line_of(const QString &text, const QString &piece)
{
    return int(text.left(text.indexOf(piece)).count(u'\n'));
}

// The page's block at the view's top, as far into it as the view went, in the block's lines.
struct TopOfPage {
    qsizetype block = -1;
    double lines_above = 0;
};

TopOfPage top_of_page(QWebEngineView *view, int lines)
{
    const QVariantList top = evaluate(view, TOP_ELEMENT).toList();
    if (top.size() != 2)
        return {};
    return {top[0].toLongLong(), top[1].toDouble() * lines};
}

// Some 4,000 blocks of unlike heights (headings, lists, paragraphs of one to three lines): the
// view holds them in many parts, whose heights are estimated until they come into view.
QString long_document()
{
    QString text;
    for (int i = 0; i < 4000; ++i) {
        if (i % 50 == 0)
            text += u"## 절 %1\n\n"_s.arg(i);
        else if (i % 7 == 0)
            text += u"- 항목 %1\n- 둘째 항목\n- 셋째\n\n"_s.arg(i);
        else
            text += u"문단 %1: "_s.arg(i) + u"한글과 English가 섞인 글. "_s.repeated(i % 9) + u"\n\n"_s;
    }
    return text;
}

} // namespace

class TestScrollFollowing : public HtmlViewTest
{
    Q_OBJECT

    QString document_path;

    // A window with the tall document, once its page has loaded and the image has come.
    EditorWindow *open_document()
    {
        auto *window = new EditorWindow(context, document_path);
        QWebEngineView *view = view_of(window);
        const bool image_shown = QTest::qWaitFor(
            [&] { return evaluate(view, u"document.images.length == 1 && document.images[0].complete"_s).toBool(); },
            20000);
        return image_shown ? window : nullptr;
    }

    // A window shown on the long document, its page in parts, once it has nothing left to do.
    EditorWindow *open_long_document(const QString &text)
    {
        const QString long_path = path(u"long.md"_s);
        if (!write_bytes(long_path, text.toUtf8()))
            return nullptr;
        auto *window = new EditorWindow(context, long_path);
        window->show();
        return settles(window) ? window : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        HtmlViewTest::initTestCase();
        QImage image(300, 900, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(path(u"tall.png"_s), "PNG"));
        document_path = path(u"tall.md"_s);
        QVERIFY(write_bytes(document_path, tall_document().toUtf8()));
    }

    void the_preview_follows_the_editor_data()
    {
        QTest::addColumn<QString>("piece"); // of the line put at the editing area's top
        QTest::newRow("a short paragraph") << u"짧은 문단 12."_s;
        QTest::newRow("the table's header") << u"| 번호 | 이름 |"_s;
        QTest::newRow("a row inside the table") << u"| 37 | 행 37 |"_s;
        QTest::newRow("the code block's fence") << u"```\ncode line 0\n"_s;
        QTest::newRow("a line inside the code block") << u"code line 51\n"_s;
        QTest::newRow("the image") << u"![그림]"_s;
        QTest::newRow("a paragraph below the image") << u"뒤 문단 3."_s;
    }

    // The block of the line at the editing area's top stands at the preview's top, as far into
    // it as the line is into the block's lines, within one line; the editing area stays put.
    void the_preview_follows_the_editor()
    {
        QFETCH(QString, piece);
        EditorWindow *window = open_document();
        QVERIFY(window);
        const QString text = tall_document();
        const int line = line_of(text, piece);
        const BlockOfLine expected = block_of_line(text, line);
        QVERIFY(expected.block >= 0);

        QSignalSpy editor_scrolls(editor_bar(window), &QScrollBar::valueChanged);
        scroll_editor_to(window, line);
        QWebEngineView *view = view_of(window);
        QTRY_COMPARE_WITH_TIMEOUT(top_of_page(view, expected.lines).block, expected.block, 10000);
        QVERIFY2(qAbs(top_of_page(view, expected.lines).lines_above - expected.lines_above) <= 1.0,
                 qPrintable(QString::number(top_of_page(view, expected.lines).lines_above)));
        QVERIFY(settles(window)); // what the preview's scroll could echo has come
        QCOMPARE(editor_scrolls.size(), 1);
        QCOMPARE(top_line(window), line);
    }

    void the_preview_follows_the_editor_into_parts_not_laid_out_data()
    {
        QTest::addColumn<QString>("piece"); // of the line put at the editing area's top
        QTest::newRow("a tenth of the way") << u"문단 401: "_s;
        QTest::newRow("a heading half way") << u"## 절 2000\n"_s;
        QTest::newRow("a list far down") << u"- 항목 3101\n"_s;
        QTest::newRow("a paragraph near the end") << u"문단 3851: "_s;
    }

    // Where the view has not laid the page out yet, and holds the blocks emptied, the block of the
    // editing area's top line still stands at the preview's top within one line, and the
    // preview's scroll does not echo.
    void the_preview_follows_the_editor_into_parts_not_laid_out()
    {
        QFETCH(QString, piece);
        const QString text = long_document();
        EditorWindow *window = open_long_document(text);
        QVERIFY(window);
        QWebEngineView *view = view_of(window);
        QVERIFY(evaluate(view, u"document.querySelectorAll('tv-part').length"_s).toInt() > 10);
        const int line = line_of(text, piece);
        const BlockOfLine expected = block_of_line(text, line);
        QVERIFY(expected.block >= 0);
        QCOMPARE(evaluate(view, BLOCK_ELEMENTS + u"[%1].isConnected"_s.arg(expected.block)), QVariant(false)); // emptied

        QSignalSpy editor_scrolls(editor_bar(window), &QScrollBar::valueChanged);
        scroll_editor_to(window, line);
        QTRY_COMPARE_WITH_TIMEOUT(top_of_page(view, expected.lines).block, expected.block, 10000);
        QVERIFY(settles(window));
        QCOMPARE(top_of_page(view, expected.lines).block, expected.block);
        QVERIFY2(qAbs(top_of_page(view, expected.lines).lines_above - expected.lines_above) <= 1.0,
                 qPrintable(QString::number(top_of_page(view, expected.lines).lines_above)));
        QCOMPARE(editor_scrolls.size(), 1);
        QCOMPARE(top_line(window), line);
    }

    void the_editor_follows_the_preview_into_parts_not_laid_out_data()
    {
        QTest::addColumn<double>("fraction"); // of the page's height scrolled past
        QTest::newRow("a fifth of the way") << 0.2;
        QTest::newRow("half way") << 0.5;
        QTest::newRow("near the end") << 0.9;
    }

    // The reader scrolls the preview to a place whose layout was estimated, in a part emptied:
    // once it is filled and laid out, the editing area shows at its top the line of the block at
    // the preview's top.
    void the_editor_follows_the_preview_into_parts_not_laid_out()
    {
        QFETCH(double, fraction);
        const QString text = long_document();
        EditorWindow *window = open_long_document(text);
        QVERIFY(window);
        QWebEngineView *view = view_of(window);
        const QString part_there = u"Array.from(document.querySelectorAll('tv-part')).find(part => {"
                                   u" const box = part.getBoundingClientRect(), y = %1 * document.documentElement.scrollHeight;"
                                   u" return box.top + window.scrollY <= y && y < box.bottom + window.scrollY; })"_s.arg(fraction);
        QVERIFY(evaluate(view, part_there + u".classList.contains('tv-emptied')"_s).toBool());
        run_in_page(view, u"window.scrollTo(0, %1 * document.documentElement.scrollHeight);"_s.arg(fraction));
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(view, u"window.scrollY"_s).toInt() > 0, 10000);
        QVERIFY(settles(window));

        const std::optional<HtmlBody> body = MarkdownConverter().convert(text);
        QVERIFY(body);
        const QVariantList top = evaluate(view, TOP_ELEMENT).toList();
        QCOMPARE(top.size(), 2);
        const BodyBlock &block = body->blocks[top[0].toLongLong()];
        const double expected_line = block.first_line + top[1].toDouble() * (block.last_line - block.first_line + 1);
        QVERIFY2(qAbs(top_line(window) - expected_line) <= 1.0,
                 qPrintable(u"%1 for %2"_s.arg(top_line(window)).arg(expected_line)));
    }

    void the_editor_follows_the_preview_data()
    {
        QTest::addColumn<QString>("piece"); // of the first line of a block
        QTest::addColumn<double>("fraction"); // of the block's height scrolled past
        QTest::newRow("a third into a short paragraph") << u"짧은 문단 20."_s << 0.3;
        QTest::newRow("half way down the table") << u"| 번호 | 이름 |"_s << 0.5;
        QTest::newRow("near the end of the table") << u"| 번호 | 이름 |"_s << 0.9;
        QTest::newRow("a quarter into the code block") << u"```\ncode line 0\n"_s << 0.25;
        QTest::newRow("half way down the image") << u"![그림]"_s << 0.5;
    }

    // The reader scrolls the preview: the editing area puts the line of that place at its top,
    // within one line, and the preview stays exactly where the reader left it.
    void the_editor_follows_the_preview()
    {
        QFETCH(QString, piece);
        QFETCH(double, fraction);
        EditorWindow *window = open_document();
        QVERIFY(window);
        const QString text = tall_document();
        const BlockOfLine block = block_of_line(text, line_of(text, piece));
        QWebEngineView *view = view_of(window);
        const QString scroll = u"(function () { const box = %3[%1].getBoundingClientRect();"
                               u" window.scrollTo(0, Math.round(box.top + window.scrollY + %2 * box.height));"
                               u" return window.scrollY; })()"_s.arg(block.block).arg(fraction).arg(BLOCK_ELEMENTS);
        const int scrolled_to = evaluate(view, scroll).toInt();
        QVERIFY(scrolled_to > 0);

        const TopOfPage top = top_of_page(view, block.lines);
        QCOMPARE(top.block, block.block);
        const double expected_line = line_of(text, piece) + top.lines_above;
        QTRY_VERIFY2_WITH_TIMEOUT(qAbs(top_line(window) - expected_line) <= 1.0,
                                  qPrintable(u"%1 for %2"_s.arg(top_line(window)).arg(expected_line)), 10000);
        QVERIFY(settles(window));
        QCOMPARE(evaluate(view, u"window.scrollY"_s).toInt(), scrolled_to);
        QVERIFY(qAbs(top_line(window) - expected_line) <= 1.0);
    }

    // Lines put in above the top keep the editing area's top line number, and so the text there
    // moves; once the refresh has run, the preview shows the block now at that line.
    void a_refresh_keeps_the_pair_in_step()
    {
        EditorWindow *window = open_document();
        QVERIFY(window);
        QString text = tall_document();
        const int line = line_of(text, u"code line 20\n"_s);
        scroll_editor_to(window, line);
        QWebEngineView *view = view_of(window);
        const BlockOfLine code = block_of_line(text, line);
        QTRY_COMPARE_WITH_TIMEOUT(top_of_page(view, code.lines).block, code.block, 10000);

        const QString inserted = u"새 문단 하나.\n\n새 문단 둘.\n\n"_s.repeated(20);
        QTextCursor cursor(window->editing_area()->document());
        cursor.insertText(inserted);
        text.prepend(inserted);
        QSignalSpy refreshed(window, &EditorWindow::refreshed);
        QTest::keyClick(window->editing_area(), Qt::Key_Shift);
        QVERIFY(refreshed.wait(2000));
        const BlockOfLine now = block_of_line(text, top_line(window));
        QVERIFY(now.block != code.block);
        QTRY_COMPARE_WITH_TIMEOUT(top_of_page(view, now.lines).block, now.block, 10000);
    }

    // A document that ends in a tall image: with the block of the editing area's last top line
    // at its top, the preview would show the image's top only. Scrolled to the end, either pane
    // brings the other to its end, also after a refresh.
    void both_panes_end_together()
    {
        QString text;
        for (int i = 0; i < 120; ++i)
            text += u"문단 %1.\n\n"_s.arg(i);
        text += u"![끝](tall.png)\n"_s;
        const QString ending = path(u"ending.md"_s);
        QVERIFY(write_bytes(ending, text.toUtf8()));
        auto *window = new EditorWindow(context, ending);
        QWebEngineView *view = view_of(window);
        QVERIFY(QTest::qWaitFor([&] { return evaluate(view, u"document.images.length == 1 && document.images[0].complete"_s).toBool(); }, 20000));
        const QString preview_end = u"window.scrollY + window.innerHeight >= document.documentElement.scrollHeight - 1"_s;

        editor_bar(window)->setValue(editor_bar(window)->maximum());
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(view, preview_end).toBool(), 10000);

        QTextCursor end(window->editing_area()->document());
        end.movePosition(QTextCursor::End);
        end.insertText(u"끝."_s);
        QSignalSpy refreshed(window, &EditorWindow::refreshed);
        QTest::keyClick(window->editing_area(), Qt::Key_Shift);
        QVERIFY(refreshed.wait(2000));
        QVERIFY(settles(window));
        QVERIFY(evaluate(view, preview_end).toBool());

        scroll_editor_to(window, 40);
        QTRY_VERIFY_WITH_TIMEOUT(!evaluate(view, preview_end).toBool(), 10000);
        QVERIFY(settles(window));
        run_in_page(view, u"window.scrollTo(0, document.documentElement.scrollHeight);"_s);
        QTRY_COMPARE_WITH_TIMEOUT(editor_bar(window)->value(), editor_bar(window)->maximum(), 10000);
    }

    // The renderer dies while the view is being scrolled to the editing area's place: once the
    // view has loaded the page again, it follows the editing area as before.
    void the_preview_follows_after_its_renderer_died()
    {
        EditorWindow *window = open_document();
        QVERIFY(window);
        const QString text = tall_document();
        QWebEngineView *view = view_of(window);
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        scroll_editor_to(window, line_of(text, u"짧은 문단 20."_s)); // the view's scroll starts now
        QVERIFY(::kill(pid_t(view->page()->renderProcessPid()), SIGKILL) == 0);
        QVERIFY(load_succeeds(loaded, 20000));

        const int line = line_of(text, u"뒤 문단 3."_s);
        const BlockOfLine expected = block_of_line(text, line);
        scroll_editor_to(window, line);
        QTRY_COMPARE_WITH_TIMEOUT(top_of_page(view, expected.lines).block, expected.block, 10000);
    }

    // A long text pasted at the end of a short document scrolls the editing area far down
    // before the page holds the new blocks; once they are shown, the preview stands at the
    // block of the editing area's top (or at the end of the page, when less than a view is left).
    void a_paste_at_the_end_brings_the_preview_along()
    {
        const QString short_document = path(u"short.md"_s);
        QVERIFY(write_bytes(short_document, "# 짧은 글\n"));
        EditorWindow *window = open_refreshed_window(context, short_document);
        QVERIFY(settles(window));
        QWebEngineView *view = view_of(window);

        QString pasted;
        for (int i = 0; pasted.size() < 100'000; ++i)
            pasted += u"\n\n붙여 넣은 문단 %1, 길이를 채우는 글."_s.arg(i);
        QApplication::clipboard()->setText(pasted);
        window->editing_area()->moveCursor(QTextCursor::End);
        QSignalSpy refreshed(window, &EditorWindow::refreshed);
        QTest::keyClick(window->editing_area(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(refreshed.wait(2000));
        QVERIFY(settles(window));
        QVERIFY(window->editing_area()->top_line() > 7000);
        const std::optional<HtmlBody> body = MarkdownConverter().convert(window->editing_area()->text());
        QVERIFY(body);
        const auto in_step = [&] {
            if (editor_bar(window)->value() == editor_bar(window)->maximum())
                return evaluate(view, PAGE_END).toBool();
            const double line = window->editing_area()->top_line(); // a paragraph's, or the blank one after it
            const auto below = std::find_if(body->blocks.cbegin(), body->blocks.cend(),
                                            [&](const BodyBlock &block) { return block.first_line > line; });
            return top_of_page(view, 1).block == below - body->blocks.cbegin() - 1;
        };
        QVERIFY(in_step());
    }

    // Opening another document in a window scrolled far down shows both at their tops.
    void a_document_opened_shows_its_top()
    {
        EditorWindow *window = open_document();
        QVERIFY(window);
        scroll_editor_to(window, line_of(tall_document(), u"뒤 문단 10."_s));
        QWebEngineView *view = view_of(window);
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(view, u"window.scrollY"_s).toInt() > 5000, 10000);

        const QString other = path(u"other.md"_s);
        QVERIFY(write_bytes(other, tall_document().replace(u"스크롤"_s, u"다른 문서"_s).toUtf8()));
        dialogs.chosen_files.enqueue(other);
        window->open_file();
        QTRY_VERIFY_WITH_TIMEOUT(page_text(view).startsWith(u"다른 문서"_s), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, u"window.scrollY"_s).toInt(), 0, 10000);
        QCOMPARE(editor_bar(window)->value(), 0);
    }
};

HTML_VIEW_TEST_MAIN(TestScrollFollowing)

#include "tst_scroll_following.moc"
