// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/markdown.h"
#include "rendering/preview_link.h"
#include "rendering/preview_pane.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A heading on line 0, a paragraph on lines 2–3, a list on lines 5–6, a paragraph on line 8, and
// the empty line after the last line break: ten lines.
const QString TEXT = u"# 제목\n\n문단 하나\n둘째 줄\n\n- 항목\n- 항목\n\n끝 문단\n"_s;

// The pages the pane was given and where it was told to be.
class RecordingPane final : public PreviewPane
{
public:
    QWidget *widget() override { return nullptr; }
    void show_page(const PreviewPage &page) override
    {
        pages.append(page);
        page_folders.append(folder);
    }
    void set_document_folder(const QString &document_folder) override { folder = document_folder; }
    void show_place(const BlockPlace &place) override { places.append(place); }
    void set_zoom(int) override {}
    void set_dark_theme(bool) override {}
    void report_scrolling(std::function<void(const BlockPlace &)> scrolled) override { reader_scrolls = scrolled; }

    QList<PreviewPage> pages;
    QString folder = u"(none)"_s;
    QStringList page_folders; // as the pane knew it when each page came
    QList<BlockPlace> places;
    std::function<void(const BlockPlace &)> reader_scrolls;
};

// An editing area that keeps the number of its top line whatever changes above it, as the real
// one does; a scroll the link makes is reported back at once, as the window does.
class FakeText final : public ScrolledText
{
public:
    explicit FakeText(QTextDocument *document)
        : document(document)
    {
    }
    int line_count() const override { return document->blockCount(); }
    double top_line() const override { return top; }
    bool at_end() const override { return end; }
    void set_top_line(double line) override
    {
        top = line;
        if (scrolled)
            scrolled();
    }

    QTextDocument *document;
    double top = 0;
    bool end = false;
    std::function<void()> scrolled;
};

struct Linked {
    QTextDocument document;
    FakeText text{&document};
    RecordingPane pane;
    PreviewLink link{&document, &text, &pane, nullptr};

    explicit Linked(const QString &initial)
    {
        document.setPlainText(initial);
        text.scrolled = [this] { link.editor_scrolled(); };
    }
    bool refresh()
    {
        const std::optional<HtmlBody> body = link.convert();
        if (body)
            link.show(*body);
        return bool(body);
    }
    void scroll_editor_to(double line)
    {
        text.top = line;
        link.editor_scrolled();
    }
    void append(const QString &more)
    {
        QTextCursor end(&document);
        end.movePosition(QTextCursor::End);
        end.insertText(more);
    }
};

} // namespace

Q_DECLARE_METATYPE(BlockPlace)

class TestPreviewLink final : public QObject
{
    Q_OBJECT

    static void compare_place(const BlockPlace &found, const BlockPlace &expected)
    {
        QCOMPARE(found.block, expected.block);
        QCOMPARE(found.after, expected.after);
        QCOMPARE(found.fraction, expected.fraction);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(load_markdown_parser(&error), qPrintable(error));
    }

    void the_preview_goes_to_the_editing_areas_place_data()
    {
        QTest::addColumn<double>("top_line");
        QTest::addColumn<bool>("at_end");
        QTest::addColumn<BlockPlace>("place");
        QTest::newRow("the top of the text") << 0.0 << false << BlockPlace{};
        QTest::newRow("a paragraph's first line") << 2.0 << false << BlockPlace{1, false, 0};
        QTest::newRow("half way down a paragraph") << 3.0 << false << BlockPlace{1, false, 0.5};
        QTest::newRow("the blank line after a paragraph") << 4.0 << false << BlockPlace{1, true, 0};
        QTest::newRow("a quarter into the list") << 5.5 << false << BlockPlace{2, false, 0.25};
        QTest::newRow("scrolled to the end: the end of the page, whatever line is at the top")
            << 3.0 << true << BlockPlace{3, true, 1};
    }

    // In the blocks of the page shown, where the editing area's top line stands; an editing area
    // at its end puts the preview at its end.
    void the_preview_goes_to_the_editing_areas_place()
    {
        QFETCH(double, top_line);
        QFETCH(bool, at_end);
        QFETCH(BlockPlace, place);
        Linked linked(TEXT);
        QVERIFY(linked.refresh());
        QCOMPARE(linked.pane.pages.size(), 1);
        linked.text.end = at_end;
        linked.scroll_editor_to(top_line);
        compare_place(linked.pane.places.constLast(), place);
    }

    // Lines put in above the top leave the editing area at the same line number, and after the
    // refresh the preview shows the block now there: the paragraph, not the list it showed.
    void lines_put_in_above_the_top_move_the_place_with_the_line_number()
    {
        Linked linked(TEXT);
        QVERIFY(linked.refresh());
        linked.scroll_editor_to(5.5);
        compare_place(linked.pane.places.constLast(), {2, false, 0.25});
        QTextCursor(&linked.document).insertText(u"새 문단\n\n"_s);
        QVERIFY(linked.refresh());
        compare_place(linked.pane.places.constLast(), {2, false, 0.75}); // lines 4–5 now
    }

    // The reader scrolls the preview: the editing area goes to the line of that place without
    // sending the preview anywhere, and a refresh keeps the place as finely as the reader left it.
    void the_editing_area_follows_the_preview()
    {
        Linked linked(TEXT);
        QVERIFY(linked.refresh());
        const qsizetype places = linked.pane.places.size();
        QVERIFY(linked.pane.reader_scrolls);
        linked.pane.reader_scrolls({1, false, 0.37});
        QCOMPARE(linked.text.top, 2.74);
        QCOMPARE(linked.pane.places.size(), places);
        QVERIFY(linked.refresh());
        compare_place(linked.pane.places.constLast(), {1, false, 0.37});
    }

    void a_long_paste_at_the_end_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a text ending in a line break") << TEXT;
        QTest::newRow("a text of one line") << u"# 제목"_s;
    }

    // A paste scrolls the editing area into lines that the page shown has not got: its place
    // there is taken again from the new page's blocks.
    void a_long_paste_at_the_end()
    {
        QFETCH(QString, text);
        Linked linked(text);
        QVERIFY(linked.refresh());
        QString pasted;
        for (int i = 0; i < 100; ++i)
            pasted += u"\n\n붙여 넣은 문단 %1"_s.arg(i);
        linked.append(pasted);
        const int first_pasted = linked.document.blockCount() - 199; // the line of paragraph 0
        linked.scroll_editor_to(first_pasted + 2 * 90);                // paragraph 90
        QVERIFY(linked.refresh());
        const qsizetype blocks = linked.pane.pages.constLast().blocks.size();
        compare_place(linked.pane.places.constLast(), {blocks - 10, false, 0});
    }

    // Images named by relative paths are looked for next to the document: each page comes
    // after the folder of the document as it is then.
    void the_document_folder()
    {
        Linked linked(TEXT);
        QVERIFY(linked.refresh());
        linked.link.set_document_file(u"/tmp/글/문서.md"_s);
        QVERIFY(linked.refresh());
        linked.link.set_document_file(std::nullopt);
        QVERIFY(linked.refresh());
        QCOMPARE(linked.pane.page_folders, QStringList({QString(), u"/tmp/글"_s, QString()}));
    }
};

QTEST_MAIN(TestPreviewLink)

#include "tst_preview_link.moc"
