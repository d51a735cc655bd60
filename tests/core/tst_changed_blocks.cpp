// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/editing_text.h"
#include "rendering/changed_blocks.h"
#include "rendering/document_conversion.h"
#include "rendering/markdown.h"
#include "text_edits.h"

#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// Text converted, then edited into another: whether only the changed blocks were converted,
// whether the fragment is then that of the whole new text, and whether the change it reports
// holds: every block outside it as it was, its lines moved.
struct Conversion {
    bool of_changes = false;
    bool whole_equal = false;
    bool change_holds = false;
};

Conversion convert_edit(const std::string &before, const std::string &after)
{
    const MdParseFunction parse = markdown_parse_function();
    ChangedBlocks blocks;
    if (!blocks.convert_whole(parse, before))
        return {};
    const HtmlBody old = blocks.body();
    Conversion conversion;
    conversion.of_changes = blocks.convert_changes(parse, line_count(after), unchanged_lines(before, after),
                                                   line_reader(after));
    if (!conversion.of_changes)
        blocks.convert_whole(parse, after);
    conversion.whole_equal = is_whole_conversion(parse, after, blocks.body());
    conversion.change_holds = conversion.of_changes ? change_holds(old, blocks.body()) : !blocks.body().change;
    return conversion;
}

// A document of many top-level blocks of every kind, each a few lines.
QString many_blocks(int count)
{
    const QStringList kinds = {
        u"# 제목 %1"_s, u"문단 %1, **굵게** 그리고 *기울임*\n다음 줄 `코드`"_s, u"- 항목 %1\n- 둘째\n  이어짐"_s,
        u"1. 하나 %1\n2. 둘"_s, u"> 인용 %1\n> 계속"_s, u"```c\nint x = %1;\n\nreturn x;\n```"_s,
        u"| 가 | 나 |\n|---|---|\n| %1 | 2 |"_s, u"--- %1 ---"_s, u"제목 %1\n===="_s, u"<div>\n%1 html\n</div>"_s,
        u"    들여쓴 코드 %1"_s, u"[링크 %1](http://example.com) <https://a.b/%1>"_s,
    };
    QStringList blocks;
    for (int i = 0; i < count; ++i)
        blocks.append(kinds[i % kinds.size()].arg(i));
    return blocks.join(u"\n\n"_s);
}

} // namespace

class TestChangedBlocks final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void edits_data();
    void edits();
    void edits_in_a_long_text_data();
    void edits_in_a_long_text();
    void random_edits_in_a_long_text();
    void pages_keep_their_fragments();
    void document_edits();
    void long_document_converted_on_another_thread_data();
    void long_document_converted_on_another_thread();
    void long_document_gone_while_converted();
};

void TestChangedBlocks::initTestCase()
{
    QString error;
    QVERIFY2(load_markdown_parser(&error), qPrintable(error));
}

// Small texts, where a slice may widen to the whole text: the fragment is the whole one's
// either way, and it is converted in part only where that is sure to give the same.
void TestChangedBlocks::edits_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("of_changes");

    const QString three = u"첫 문단\n\n둘째 문단\n\n셋째 문단"_s;
    QTest::newRow("a word of the middle paragraph") << three << u"첫 문단\n\n둘째 글\n\n셋째 문단"_s << true;
    QTest::newRow("a block put in between") << three << u"첫 문단\n\n# 새 제목\n\n둘째 문단\n\n셋째 문단"_s << true;
    QTest::newRow("a block taken out") << three << u"첫 문단\n\n셋째 문단"_s << true;
    QTest::newRow("the first block changed") << three << u"# 첫 문단\n\n둘째 문단\n\n셋째 문단"_s << true;
    QTest::newRow("the last block changed") << three << u"첫 문단\n\n둘째 문단\n\n- 셋째"_s << true;
    QTest::newRow("a line added at the end") << three << three + u"\n넷째"_s << true;
    QTest::newRow("two blocks joined") << three << u"첫 문단\n\n둘째 문단\n셋째 문단"_s << true;
    QTest::newRow("from nothing: the slice is the whole text") << QString() << u"# 제목"_s << false;
    QTest::newRow("to nothing: the slice is the whole text") << three << QString() << false;
    QTest::newRow("an underline makes the paragraph above a heading")
        << u"하나\n\n위 문단\n\n아래\n\n셋"_s << u"하나\n\n위 문단\n===\n아래\n\n셋"_s << true;
    QTest::newRow("a delimiter row makes the line above a table's head")
        << u"하나\n\n| 가 | 나 |\n\n셋"_s << u"하나\n\n| 가 | 나 |\n|---|---|\n\n셋"_s << true;
    QTest::newRow("a lazy line joins the list above")
        << u"하나\n\n- 항목\n\n# 제목\n\n셋"_s << u"하나\n\n- 항목\n이어짐\n\n# 제목\n\n셋"_s << true;
    QTest::newRow("a fence opened and left open")
        << u"하나\n\n둘\n\n셋\n\n넷"_s << u"하나\n\n```\n둘\n\n셋\n\n넷"_s << false;
    QTest::newRow("a fence closed") << u"하나\n\n```\n둘\n\n셋"_s << u"하나\n\n```\n둘\n```\n\n셋"_s << true;
    QTest::newRow("an HTML comment opened")
        << u"하나\n\n둘\n\n셋\n\n넷"_s << u"하나\n\n<!-- 둘\n\n셋\n\n넷"_s << false;
    QTest::newRow("a link reference defined")
        << u"[하나]\n\n둘\n\n셋"_s << u"[하나]\n\n[하나]: http://a.b\n\n셋"_s << false;
    QTest::newRow("a link reference elsewhere")
        << u"[하나]: http://a.b\n\n둘\n\n[하나]"_s << u"[하나]: http://a.b\n\n둘 바뀜\n\n[하나]"_s << false;
    QTest::newRow("a link reference taken out")
        << u"[하나]\n\n[하나]: http://a.b\n\n셋"_s << u"[하나]\n\n셋"_s << false;
    QTest::newRow("a CR taken out, after which md4c counted one line more")
        << u"하나\r\n\n둘\n\n셋\n\n넷"_s << u"하나\n\n둘\n\n셋 바뀜\n\n넷"_s << false;
    QTest::newRow("a CR, a line break for md4c alone")
        << u"하나\n\n둘\n\n셋"_s << u"하나\n\n둘\r# 제목\n\n셋"_s << false;
    QTest::newRow("a code block's blank lines") << u"하나\n\n```\na\n\n\nb\n```\n\n셋"_s
                                                 << u"하나\n\n```\na\n\n\n\nb\n```\n\n셋"_s << true;
    QTest::newRow("a quote's empty last line") << u"하나\n\n> 인용\n>\n\n셋"_s << u"하나\n\n> 인용문\n>\n\n셋"_s
                                                << true;
    QTest::newRow("a rule above the edit, which would open front matter at a slice's top")
        << u"하나\n\n---\n제목: 값\n---\n\n둘\n\n셋\n\n넷\n\n다섯\n\n여섯\n\n일곱\n\n여덟"_s
        << u"하나\n\n---\n제목: 값\n---\n\n둘째\n\n셋\n\n넷\n\n다섯\n\n여섯\n\n일곱\n\n여덟"_s << true;
    // Blocks without text have lines guessed from those around them.
    QTest::newRow("an empty quote line above a quote's text, after an empty quote")
        << u"\n>\n\n \n>\n> 가\n\n나\n\n다\n\n라"_s << u">\n>\n\n \n>\n> 가\n\n나\n\n다\n\n라"_s << true;
    QTest::newRow("empty quotes, one of two lines")
        << u">\n>\n\n > \n\n>\n\n가\n\n나\n\n다"_s << u"\n>\n\n > \n\n>\n\n가\n\n나\n\n다"_s << true;
    QTest::newRow("front matter at the top edited")
        << u"---\n제목: 값\n---\n\n둘\n\n셋"_s << u"---\n제목: 새 값\n---\n\n둘\n\n셋"_s << true;
    QTest::newRow("a bare address made a link")
        << u"하나\n\n둘 www.example\n\n셋"_s << u"하나\n\n둘 www.example.com\n\n셋"_s << true;
    QTest::newRow("raw HTML opened in a block")
        << u"하나\n\n둘\n\n셋"_s << u"하나\n\n<div>\n둘\n\n셋"_s << true;
}

void TestChangedBlocks::edits()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, of_changes);
    const Conversion conversion = convert_edit(utf8(before), utf8(after));
    QVERIFY(conversion.whole_equal);
    QVERIFY(conversion.change_holds);
    QCOMPARE(conversion.of_changes, of_changes);
}

// In a long text a slice never grows to more than a quarter of it: an edit whose effect reaches
// farther converts the whole text at once.
void TestChangedBlocks::edits_in_a_long_text_data()
{
    QTest::addColumn<QString>("insertion");
    QTest::addColumn<bool>("of_changes");

    QTest::newRow("a paragraph") << u"새 문단 *강조*"_s << true;
    QTest::newRow("a heading") << u"## 새 제목"_s << true;
    QTest::newRow("a list item") << u"- 새 항목"_s << true;
    QTest::newRow("a fence left open") << u"~~~~~"_s << false;
    QTest::newRow("a fence closed by the next one") << u"```"_s << true;
    QTest::newRow("a closed fence") << u"~~~\n코드\n~~~"_s << true;
    QTest::newRow("an HTML block left open") << u"<!--"_s << false;
    QTest::newRow("a table") << u"| 가 |\n|---|\n| 1 |"_s << true;
    QTest::newRow("a link reference") << u"[x]: /y"_s << false;
}

void TestChangedBlocks::edits_in_a_long_text()
{
    QFETCH(QString, insertion);
    QFETCH(bool, of_changes);
    const QString before = many_blocks(2000);
    const qsizetype middle = before.indexOf(u"\n\n# "_s, before.size() / 2);
    const QString after = before.first(middle) + u"\n\n"_s + insertion + before.sliced(middle);
    const Conversion conversion = convert_edit(utf8(before), utf8(after));
    QVERIFY(conversion.whole_equal);
    QVERIFY(conversion.change_holds);
    QCOMPARE(conversion.of_changes, of_changes);
}

// Edits of every size anywhere, each converted from the one before.
void TestChangedBlocks::random_edits_in_a_long_text()
{
    const MdParseFunction parse = markdown_parse_function();
    const std::vector<std::string> pieces = {"\n", "\n\n", "#", "- ", "> ", "```", "|", "---", "*", "<div>",
                                             "===", "    ", "x", "가", "1. ", "\n|---|\n"};
    QRandomGenerator random(32);
    std::string text = utf8(many_blocks(400));
    ChangedBlocks blocks;
    QVERIFY(blocks.convert_whole(parse, text));
    int of_changes = 0;
    for (int edit = 0; edit < 300; ++edit) {
        const std::string before = text;
        if (!edit_at_random(text, random, pieces, 7))
            continue;
        const HtmlBody old = blocks.body();
        if (blocks.convert_changes(parse, line_count(text), unchanged_lines(before, text), line_reader(text))) {
            ++of_changes;
            QVERIFY2(change_holds(old, blocks.body()), qPrintable(u"edit %1"_s.arg(edit)));
        } else {
            QVERIFY(blocks.convert_whole(parse, text));
        }
        QCOMPARE(blocks.body().version, old.version + 1); // what a change is counted from
        QVERIFY2(is_whole_conversion(parse, text, blocks.body()), qPrintable(u"edit %1"_s.arg(edit)));
    }
    QVERIFY(of_changes > 100);
}

// The pages shown share a conversion's fragment: converting changes never writes into one that
// a page still holds, and reuses the memory of those no page holds any more.
void TestChangedBlocks::pages_keep_their_fragments()
{
    const MdParseFunction parse = markdown_parse_function();
    // Long enough that the room kept for typing holds what is typed: a fragment that outgrew
    // its memory would be moved wherever the allocator puts it (AddressSanitizer's never in
    // place).
    std::string text = utf8(many_blocks(600));
    ChangedBlocks blocks;
    QVERIFY(blocks.convert_whole(parse, text));
    struct Held {
        HtmlBody page;
        QByteArray bytes; // a copy of its own
    };
    QList<Held> held;
    QSet<const char *> memory;
    for (int edit = 0; edit < 40; ++edit) {
        const std::string before = text;
        // A letter typed, then taken back: the text stays within the memory it had.
        if (edit % 2 == 0)
            text.insert(text.size() / 2, "x");
        else
            text.erase((text.size() - 1) / 2, 1);
        QVERIFY(blocks.convert_changes(parse, line_count(text), unchanged_lines(before, text), line_reader(text)));
        if (edit < 20) {
            // A view holds the last two pages, as one that patches holds the page it shows
            // and the one it brings.
            held.append({blocks.body(), QByteArray(blocks.body().html.constData(), blocks.body().html.size())});
            if (held.size() > 2)
                held.removeFirst();
        } else {
            held.clear();
            memory.insert(blocks.body().html.constData());
        }
        for (const Held &page : std::as_const(held))
            QCOMPARE(page.page.html, page.bytes);
        QVERIFY(is_whole_conversion(parse, text, blocks.body()));
    }
    QCOMPARE(memory.size(), 2);
}

// The conversion of an editing area's document follows its edits, undo and redo among them,
// and reads the document's own characters.
void TestChangedBlocks::document_edits()
{
    QTextDocument document;
    const auto whole = [&] { return MarkdownConverter().convert(from_editing_text(document.toRawText())); };
    const auto same_as_whole = [&](const std::optional<HtmlBody> &body) {
        const std::optional<HtmlBody> expected = whole();
        return body && expected && body->html == expected->html && body->blocks == expected->blocks;
    };
    DocumentConversion conversion(&document);
    document.setPlainText(to_editing_text(many_blocks(100) + u"\n\n문단\u2029구분 기호"_s));
    QVERIFY(same_as_whole(conversion.convert()));

    QTextCursor cursor(&document);
    cursor.setPosition(document.findBlockByNumber(40).position());
    cursor.insertText(u"# 새 제목\n\n"_s);
    QVERIFY(same_as_whole(conversion.convert()));
    cursor.setPosition(document.findBlockByNumber(10).position());
    cursor.setPosition(document.findBlockByNumber(30).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.setPosition(document.findBlockByNumber(60).position());
    cursor.insertText(u"```"_s);
    QVERIFY(same_as_whole(conversion.convert()));
    document.undo();
    QVERIFY(same_as_whole(conversion.convert()));
    document.undo();
    document.undo();
    QVERIFY(same_as_whole(conversion.convert()));
    document.redo();
    QVERIFY(same_as_whole(conversion.convert()));
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(u"\n끝 줄"_s);
    QVERIFY(same_as_whole(conversion.convert()));
    QVERIFY(same_as_whole(conversion.convert()));
}

// What is done to a long document while its whole conversion runs on another thread.
enum class Meanwhile { Nothing, HeadingTyped, FenceOpened, ShortenedToFewLines, ConvertedAtOnce };

void TestChangedBlocks::long_document_converted_on_another_thread_data()
{
    QTest::addColumn<bool>("link_reference");
    QTest::addColumn<Meanwhile>("meanwhile");
    const QList<std::pair<const char *, Meanwhile>> meanwhile = {
        {"nothing", Meanwhile::Nothing},
        {"a heading typed at the top", Meanwhile::HeadingTyped},
        {"a fence opened in the middle", Meanwhile::FenceOpened},
        {"all but a few lines deleted", Meanwhile::ShortenedToFewLines},
        {"converted at once, as an export asks", Meanwhile::ConvertedAtOnce},
    };
    for (const auto &[name, done] : meanwhile) {
        QTest::addRow("first conversion, %s", name) << false << done;
        // Converted whole after every edit, here after one in the middle that keeps the lines.
        QTest::addRow("link reference, %s", name) << true << done;
    }
}

// The edits made while the whole text converts elsewhere are converted from what it gives, and
// the fragment is always that of the text as it is then.
void TestChangedBlocks::long_document_converted_on_another_thread()
{
    QFETCH(bool, link_reference);
    QFETCH(Meanwhile, meanwhile);
    QTextDocument document;
    const auto same_as_whole = [&](const std::optional<HtmlBody> &body) {
        const std::optional<HtmlBody> expected =
            MarkdownConverter().convert(from_editing_text(document.toRawText()));
        return body && expected && body->html == expected->html && body->blocks == expected->blocks;
    };
    DocumentConversion conversion(&document);
    QSignalSpy converted(&conversion, &DocumentConversion::whole_converted);
    document.setPlainText(to_editing_text(many_blocks(12'000) + u"\n\n[참고]: https://example.com"_s));
    if (link_reference) {
        QVERIFY(same_as_whole(conversion.convert()));
        QTextCursor word(document.findBlockByNumber(document.blockCount() / 2));
        word.insertText(u"낱말 "_s);
    }
    QVERIFY(!conversion.convert_without_waiting());
    QVERIFY(conversion.converting());

    QTextCursor cursor(&document);
    switch (meanwhile) {
    case Meanwhile::Nothing:
        break;
    case Meanwhile::HeadingTyped:
        cursor.insertText(u"# 새 제목\n\n"_s);
        break;
    case Meanwhile::FenceOpened:
        cursor.setPosition(document.findBlockByNumber(document.blockCount() / 2).position());
        cursor.insertText(u"```\n"_s);
        break;
    case Meanwhile::ShortenedToFewLines:
        cursor.setPosition(document.findBlockByNumber(3).position());
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        break;
    case Meanwhile::ConvertedAtOnce:
        QVERIFY(same_as_whole(conversion.convert()));
        QVERIFY(!conversion.converting());
        // What the other thread brings is older, and dropped.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(converted.count(), 0);
        QVERIFY(same_as_whole(conversion.convert_without_waiting()));
        return;
    }
    // As a window asks: again once the whole conversion is done, until the fragment comes.
    const auto converted_without_waiting = [&] {
        std::optional<HtmlBody> body;
        while (!(body = conversion.convert_without_waiting()) && conversion.converting()) {
            if (!converted.wait(10'000))
                break;
        }
        return body;
    };
    QVERIFY(converted.wait(10'000));
    QVERIFY(!conversion.converting());
    QVERIFY(same_as_whole(converted_without_waiting()));
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(u"\n\n끝 문단"_s);
    QVERIFY(same_as_whole(converted_without_waiting()));
}

// The conversion on the other thread reads a copy of the text: the document may go meanwhile.
void TestChangedBlocks::long_document_gone_while_converted()
{
    auto document = std::make_unique<QTextDocument>();
    auto *conversion = new DocumentConversion(document.get());
    document->setPlainText(to_editing_text(many_blocks(12'000)));
    QVERIFY(!conversion->convert_without_waiting());
    QVERIFY(conversion->converting());
    document.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(TestChangedBlocks)
#include "tst_changed_blocks.moc"
