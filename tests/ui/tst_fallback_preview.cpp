// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/fallback_preview.h"

#include "rendering/html_body.h"
#include "rendering/preview_page.h"

#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// What the pane holds, as the widget's own setPlainText would leave it: the characters with
// line breaks as the document keeps them, one block per line.
QString held_text(const QPlainTextEdit &pane)
{
    return pane.document()->toRawText();
}

// The pane is given a whole page: the head, this body and the tail.
PreviewPage page_of(const QString &body)
{
    PreviewPage page;
    page.body = body.toUtf8();
    return page;
}

QString lines(int count, const QString &word)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(u"<p>%1 %2</p>"_s.arg(word).arg(i));
    return list.join(u'\n');
}

} // namespace

class TestFallbackPreview final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void pages_replace_each_other_data();
    void pages_replace_each_other();
};

void TestFallbackPreview::pages_replace_each_other_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("typed");
    const QString page = lines(200, u"word"_s);
    QString edited = page;
    edited.insert(edited.size() / 2, u"x"_s);
    QTest::newRow("one character added in the middle") << page << edited << QString();
    QTest::newRow("lines added and removed") << page << (lines(150, u"word"_s) + u'\n' + lines(80, u"other"_s))
                                             << QString();
    QTest::newRow("the same page again") << page << page << QString();
    QTest::newRow("to an empty page") << page << QString() << QString();
    QTest::newRow("from an empty page") << QString() << page << QString();
    // With the line feed after it, the new carriage return makes one line break, not two.
    const qsizetype line_end = page.indexOf(u'\n', 300);
    QTest::newRow("a carriage return before a line feed")
            << page << (page.first(line_end) + u"\r"_s + page.sliced(line_end)) << QString();
    QTest::newRow("a lone carriage return in the new part")
            << page << (page.first(300) + u"\r"_s + page.sliced(300)) << QString();
    QTest::newRow("a paragraph separator in the page before")
            << (page.first(300) + QChar(QChar::ParagraphSeparator) + page.sliced(300)) << edited << QString();
    QTest::newRow("a frame mark in the new part")
            << page << (page.first(300) + QChar(0xFDD0) + page.sliced(300)) << QString();
    QTest::newRow("typed into before the next page") << page << edited << u"scribble"_s;

    // The pages differ in the last byte of a character: the part replaced is the whole
    // character, and the characters of four bytes before it count two positions each.
    const QString hangul = lines(200, u"단어 😀 가"_s);
    QString syllable_changed = hangul;
    syllable_changed.replace(syllable_changed.indexOf(u'가', hangul.size() / 2), 1, u"각"_s);
    QTest::newRow("a syllable changed in its last byte") << hangul << syllable_changed << QString();
    QString emoji_changed = hangul;
    emoji_changed.replace(emoji_changed.indexOf(u"😀"_s, hangul.size() / 2), 2, u"😁"_s);
    QTest::newRow("an emoji changed in its last byte") << hangul << emoji_changed << QString();
    QString syllable_added = hangul;
    syllable_added.insert(syllable_added.indexOf(u'가', hangul.size() / 2) + 1, u"나"_s);
    QTest::newRow("a syllable added after a syllable") << hangul << syllable_added << QString();
    // 가 and 뀀 differ in their first byte alone (EA B0 80, EB 80 80): the part kept after
    // the change begins at a whole character, not inside the one that changed.
    QTest::newRow("a syllable changed in its first byte") << u"x가y"_s << u"x뀀y"_s << QString();
}

// Each page leaves the pane as the widget's own setPlainText leaves it: the same text and
// blocks, the cursor at the start, the view at the top, no undo history, not modified.
void TestFallbackPreview::pages_replace_each_other()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, typed);
    FallbackPreview pane;
    pane.resize(400, 300);
    pane.show();
    pane.show_page(page_of(before));
    if (!typed.isEmpty()) {
        pane.moveCursor(QTextCursor::End);
        QTest::keyClicks(&pane, typed);
    }
    pane.verticalScrollBar()->setValue(pane.verticalScrollBar()->maximum());
    pane.show_page(page_of(after));

    QPlainTextEdit expected;
    expected.setPlainText(QString::fromUtf8(build_preview_page(after.toUtf8())));
    QCOMPARE(held_text(pane), held_text(expected));
    QCOMPARE(pane.document()->blockCount(), expected.document()->blockCount());
    QCOMPARE(pane.textCursor().position(), 0);
    QVERIFY(!pane.textCursor().hasSelection());
    QCOMPARE(pane.verticalScrollBar()->value(), 0);
    QVERIFY(!pane.document()->isUndoAvailable());
    QVERIFY(!pane.document()->isModified());
    QVERIFY(!pane.isReadOnly());
}

QTEST_MAIN(TestFallbackPreview)
#include "tst_fallback_preview.moc"
