// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/editing_text.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// Every character of the basic plane but the surrogates and CR (which no text read or
// taken in holds), then a few from the planes above.
QString every_character()
{
    QString text;
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (!QChar::isSurrogate(c) && c != u'\r')
            text.append(QChar(c));
    }
    for (const char32_t c : {0x10000U, 0x1F600U, 0xE0001U, 0x101029U, 0x10FFFFU})
        text.append(QChar::fromUcs4(c));
    return text;
}

// The text as it comes back out of a text document that it went into.
QString through_a_document(const QString &text)
{
    QTextDocument document;
    QTextCursor(&document).insertText(to_editing_text(text));
    return from_editing_text(document.toRawText());
}

} // namespace

class TestEditingText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void characters_come_back_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("paragraph separator") << u"a\u2029b"_s << u"a\u2029b"_s;
        QTest::newRow("line separator") << u"a\u2028b"_s << u"a\u2028b"_s;
        QTest::newRow("frame marks") << u"\uFDD0a\uFDD1"_s << u"\uFDD0a\uFDD1"_s;
        QTest::newRow("line feeds") << u"\n\na\n"_s << u"\n\na\n"_s;
        QTest::newRow("a surrogate pair") << u"😀\u2029😀"_s << u"😀\u2029😀"_s;
        // U+101029, U+1010D0, U+1010D1: their second halves are the stand-ins' units.
        QTest::newRow("pairs ending in a stand-in's unit")
            << QString::fromUcs4(U"\U00101029\u2029\U001010D0\U001010D1") << QString::fromUcs4(U"\U00101029\u2029\U001010D0\U001010D1");
        QTest::newRow("lone surrogates become replacement characters")
            << u"a"_s + QChar(0xDC29) + u"b"_s + QChar(0xD800) << u"a\uFFFDb\uFFFD"_s;
        QTest::newRow("every character") << every_character() << every_character();
    }

    void characters_come_back()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(through_a_document(text), expected);
    }

    // Positions in the editing area are positions in the text: one character for one.
    void stand_ins_keep_positions()
    {
        const QString text = u"a\u2029b\uFDD0\n\uFDD1"_s;
        const QString editing = to_editing_text(text);
        QCOMPARE(editing.size(), text.size());
        QCOMPARE(editing.indexOf(u'\n'), 4);
        QCOMPARE(editing.count(QChar::ParagraphSeparator), 0);
    }
};

QTEST_MAIN(TestEditingText)
#include "tst_editing_text.moc"
