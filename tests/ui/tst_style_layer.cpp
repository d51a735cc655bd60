// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/style_layer.h"
#include "test_support.h"

#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Leaving out the background keeps that property unset rather than white, so a style built here
// lets the background of a lower-ranked style show through.
QTextCharFormat colour(const char16_t *foreground, const char16_t *background = nullptr)
{
    QTextCharFormat format;
    format.setForeground(QColor(QString::fromUtf16(foreground)));
    if (background)
        format.setBackground(QColor(QString::fromUtf16(background)));
    return format;
}

// Listed from the lowest rank to the highest, the order in which define_styles registers them.
// a_range_on_each_line relies on there being three of them, because it picks one by block number
// modulo 3.
const QStringList TAGS = {u"low"_s, u"middle"_s, u"high"_s};

// Three styles that overlap in every attribute, one of them changing the font size, so
// that a missed repaint also shows in the layout.
void define_styles(StyleLayer &layer)
{
    // Where all three styles cover a character, the result mixes them: the 18 point size and the
    // #eeeeee background come from low, the #000010 foreground and the underline from high, and
    // the foreground of the middle style stays hidden.
    QTextCharFormat low = colour(u"#100000", u"#eeeeee");
    low.setFontPointSize(18);
    QTextCharFormat high = colour(u"#000010");
    high.setFontUnderline(true);
    layer.define_style(TAGS[0], low);
    layer.define_style(TAGS[1], colour(u"#001000"));
    layer.define_style(TAGS[2], high);
}

// Draws twelve edges in [0, length], sorts them and takes them in pairs, which gives at most six
// spans in ascending order that never overlap. Edges 2, 5, 5, 9 give [2, 5) and [5, 9), so spans
// may touch. A pair of equal edges would make an empty span and is dropped.
QList<StyleSpan> random_spans(QRandomGenerator &random, qsizetype length)
{
    QList<qsizetype> edges;
    for (int i = 0; i < 12; ++i)
        edges.append(random.bounded(length + 1));
    std::sort(edges.begin(), edges.end());
    QList<StyleSpan> spans;
    for (qsizetype i = 0; i + 1 < edges.size(); i += 2) {
        if (edges[i] < edges[i + 1])
            spans.append({edges[i], edges[i + 1]});
    }
    return spans;
}

// Where the painted formats of `document` in [start, end) differ from those a fresh layer
// paints over a copy of it with the same ranges; empty when they agree.
QString difference_from_full_pass(const QTextDocument &document, const StyleLayer &layer, int start = 0,
                                  int end = std::numeric_limits<int>::max())
{
    // The copy is declared before the layer that paints it, so the layer is destroyed first and
    // never outlives its document.
    std::unique_ptr<QTextDocument> copy(document.clone());
    StyleLayer full(copy.get());
    define_styles(full);
    QList<StyleRanges> ranges;
    // The ranges are read back from the layer under test. This function therefore judges only the
    // painting: ranges that are themselves wrong would be painted alike on both sides and go
    // unnoticed here.
    for (const QString &tag : TAGS)
        ranges.append({tag, layer.ranges(tag)});
    full.replace_ranges(ranges);
    // characterCount() includes the paragraph separator that ends every document, so the last
    // position compared is the last one before it. The same bound cuts down the default `end`, and
    // an `end` that runs past the text.
    for (int position = start; position < std::min(end, document.characterCount() - 1); ++position) {
        if (painted_format(document, position) != painted_format(*copy, position))
            return u"position %1 of %2"_s.arg(position).arg(document.toPlainText().left(2000));
    }
    return {};
}

// Lines of which every tenth is a heading, and a range of one of the styles on each line.
QString long_text(int lines)
{
    QString text;
    for (int line = 0; line < lines; ++line)
        text += (line % 10 == 0 ? u"# 제목 %1\n"_s : u"줄 %1 with some **bold** text\n"_s).arg(line);
    return text;
}

// Gives block n the style TAGS[n % 3] on its characters 2 to 5: block 4, for example, gets the
// middle style. The blocks are visited in order, so the spans of each style come out ascending and
// apart from each other.
QList<StyleRanges> a_range_on_each_line(const QTextDocument &document)
{
    QList<StyleRanges> ranges;
    for (const QString &tag : TAGS)
        ranges.append({tag, {}});
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The length of a block counts its separator, so more than 6 means at least six characters
        // of text, and the span never reaches past the end of its line. Shorter lines, such as the
        // empty last one, get no range.
        if (block.length() > 6)
            ranges[block.blockNumber() % 3].spans.append({block.position() + 2, block.position() + 6});
    }
    return ranges;
}

// A window's worth of editing area over a long text with styles that change line heights.
struct StyledEditor {
    QPlainTextEdit editor;
    // Must stay below the editor: members are built in order of declaration and destroyed in
    // reverse, so the layer finds the document ready and is gone before the editor takes it away.
    StyleLayer layer{editor.document()};

    // With `following` false the layer is never told about a view, which makes the editor the
    // reference in which every block is painted. The view is attached and shown before the ranges
    // arrive, so the first painting already happens with a view of known size.
    StyledEditor(const QString &text, bool following)
    {
        editor.resize(400, 300);
        editor.setCursorWidth(0); // the focused one of the two would show it
        editor.setPlainText(text);
        define_styles(layer);
        if (following)
            layer.follow_view(&editor);
        editor.show();
        layer.replace_ranges(a_range_on_each_line(*editor.document()));
    }
};

// The view's state as the user sees it: where it stands, and its pixels.
QImage view_of(QPlainTextEdit &editor)
{
    // Lets pending layout, scrolling and repaint events run first; a picture grabbed earlier could
    // show a state the user never sees settle.
    QCoreApplication::processEvents();
    return editor.viewport()->grab().toImage();
}

} // namespace

// QCOMPARE calls this to print spans that differ. It has to hand back a newly allocated string, as
// QTest::toString does, because the test library frees it after use.
char *toString(const StyleSpan &span)
{
    return QTest::toString(u"[%1, %2)"_s.arg(span.start).arg(span.end));
}

// Qt Test runs each private slot as a test, once for every row of the slot of the same name ending
// in _data where there is one. The small cases check painted formats at chosen positions, while
// the larger ones compare with a layer that paints everything, since their expected formats are
// too many to write down.
class TestStyleLayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each attribute comes from the highest-ranked covering style that sets it.
    void attributes_by_rank()
    {
        QTextDocument document(u"heading with code\nnext"_s);
        StyleLayer layer(&document);
        QTextCharFormat big;
        big.setFontPointSize(20);
        big.setForeground(QColor(u"#111111"_s));
        layer.define_style(u"big"_s, big);
        layer.define_style(u"code"_s, colour(u"#c7254e", u"#eef1f4"));
        QTextCharFormat underline;
        underline.setFontUnderline(true);
        layer.define_style(u"mark"_s, underline);
        // The word "code" is at 13 to 16, the line break at 17 and "next" at 18 to 21. So 0 has
        // only big, 13 has big and code, 14 has all three, 18 has only code in the second block,
        // and 21, the final "t", lies just past the half-open end of code.
        layer.replace_ranges({{u"big"_s, {{0, 17}}}, {u"code"_s, {{13, 21}}}, {u"mark"_s, {{14, 15}}}});

        QCOMPARE(painted_format(document, 0).fontPointSize(), 20.0);
        QCOMPARE(painted_format(document, 0).foreground().color(), QColor(u"#111111"_s));
        QVERIFY(!painted_format(document, 0).hasProperty(QTextFormat::BackgroundBrush));
        const QTextCharFormat both = painted_format(document, 13);
        QCOMPARE(both.fontPointSize(), 20.0);
        QCOMPARE(both.foreground().color(), QColor(u"#c7254e"_s));
        QCOMPARE(both.background().color(), QColor(u"#eef1f4"_s));
        QVERIFY(!both.fontUnderline());
        QVERIFY(painted_format(document, 14).fontUnderline());
        // The range goes on across the line break into the next block.
        QCOMPARE(painted_format(document, 18).foreground().color(), QColor(u"#c7254e"_s));
        QVERIFY(painted_format(document, 21).isEmpty());
    }

    void redefining_keeps_the_rank()
    {
        QTextDocument document(u"abc"_s);
        StyleLayer layer(&document);
        layer.define_style(u"low"_s, colour(u"#000001"));
        layer.define_style(u"high"_s, colour(u"#000002"));
        layer.define_style(u"low"_s, colour(u"#000003"));
        // Both styles cover position 1. Had the second definition of low moved it to the top, that
        // character would show #000003 instead of the colour of high.
        layer.replace_ranges({{u"low"_s, {{0, 3}}}, {u"high"_s, {{1, 2}}}});
        QCOMPARE(painted_format(document, 0).foreground().color(), QColor(u"#000003"_s));
        QCOMPARE(painted_format(document, 1).foreground().color(), QColor(u"#000002"_s));
    }

    // Ranges keep to their characters: text typed strictly inside joins a range, text at
    // its edges does not, and deleted text takes its share with it.
    void ranges_move_with_edits_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QList<StyleSpan>>("expected");
        // The text is "0123456789" with ranges [2, 4) and [6, 8).
        QTest::newRow("insertion before both") << 0 << 0 << u"ab"_s << QList<StyleSpan>{{4, 6}, {8, 10}};
        QTest::newRow("insertion at a start edge") << 2 << 0 << u"x"_s << QList<StyleSpan>{{3, 5}, {7, 9}};
        QTest::newRow("insertion strictly inside") << 3 << 0 << u"x"_s << QList<StyleSpan>{{2, 5}, {7, 9}};
        QTest::newRow("insertion at an end edge") << 4 << 0 << u"x"_s << QList<StyleSpan>{{2, 4}, {7, 9}};
        QTest::newRow("insertion after both") << 10 << 0 << u"x"_s << QList<StyleSpan>{{2, 4}, {6, 8}};
        QTest::newRow("deletion inside") << 2 << 1 << QString() << QList<StyleSpan>{{2, 3}, {5, 7}};
        QTest::newRow("deletion of a whole range") << 1 << 4 << QString() << QList<StyleSpan>{{2, 4}};
        // Removing positions 3 to 6 leaves character 2 of the first range and character 7 of the
        // second, which now sits at 3. The two ranges touch but stay separate, unlike touching
        // ranges put in with add_range.
        QTest::newRow("deletion across both") << 3 << 4 << QString() << QList<StyleSpan>{{2, 3}, {3, 4}};
        // The new character takes position 2, outside the range, because the removal leaves
        // position 2 as an edge and text at an edge does not join. Only the old character 3 keeps
        // the style, hence [3, 4).
        QTest::newRow("typing over the first character") << 2 << 1 << u"y"_s << QList<StyleSpan>{{3, 4}, {6, 8}};
        QTest::newRow("typing over a whole range") << 2 << 2 << u"zz"_s << QList<StyleSpan>{{6, 8}};
        // The break goes in between characters 6 and 7, so the range grows to [6, 9) and covers
        // the separator at 7 as well as text in two blocks.
        QTest::newRow("line break inside") << 7 << 0 << u"\n"_s << QList<StyleSpan>{{2, 4}, {6, 9}};
    }

    void ranges_move_with_edits()
    {
        QFETCH(int, position);
        QFETCH(int, removed);
        QFETCH(QString, added);
        QFETCH(QList<StyleSpan>, expected);
        QTextDocument document(u"0123456789"_s);
        StyleLayer layer(&document);
        layer.define_style(u"tag"_s, colour(u"#123456"));
        layer.replace_ranges({{u"tag"_s, {{2, 4}, {6, 8}}}});
        QCoreApplication::processEvents(); // the painter's first full pass

        QTextCursor cursor(&document);
        cursor.setPosition(position);
        cursor.setPosition(position + removed, QTextCursor::KeepAnchor);
        // Replaces the selection in one edit, so the layer sees removal and insertion together.
        // With `removed` 0 there is no selection and this only inserts; with an empty `added` it
        // only deletes.
        cursor.insertText(added);

        QCOMPARE(layer.ranges(u"tag"_s), expected);
        for (const StyleSpan &span : expected) {
            for (qsizetype at = span.start; at < span.end; ++at) {
                // A range may cover a line break, as in the last row, but a separator is not a
                // character of the line's text to be painted, so its format is not compared.
                if (document.characterAt(int(at)) != QChar::ParagraphSeparator)
                    QCOMPARE(painted_format(document, int(at)).foreground().color(), QColor(u"#123456"_s));
            }
        }
    }

    void added_ranges_merge_and_clear()
    {
        QTextDocument document(u"0123456789"_s);
        StyleLayer layer(&document);
        layer.define_style(u"mark"_s, colour(u"#000000", u"#fff3a1"));
        layer.add_range(u"mark"_s, 1, 3);
        layer.add_range(u"mark"_s, 3, 5);
        // The end is cut to the length of the text: 99 becomes 10. The first two calls touch at 3
        // and merge into [1, 5).
        layer.add_range(u"mark"_s, 7, 99);
        QCOMPARE(layer.ranges(u"mark"_s), (QList<StyleSpan>{{1, 5}, {7, 10}}));
        QCOMPARE(painted_format(document, 8).background().color(), QColor(u"#fff3a1"_s));
        layer.clear_style(u"mark"_s);
        QVERIFY(layer.ranges(u"mark"_s).isEmpty());
        QVERIFY(painted_format(document, 8).isEmpty());
    }

    // Only blocks whose formats change are painted again, after new ranges and after edits
    // that move them; what shows must be what painting every block gives.
    void repainting_changed_blocks_equals_a_full_pass_data()
    {
        QTest::addColumn<QString>("edits");
        QTest::newRow("new ranges only") << u"none"_s;
        QTest::newRow("typing inside lines") << u"typing"_s;
        QTest::newRow("line breaks added and joined") << u"lines"_s;
        QTest::newRow("selections across blocks replaced") << u"selections"_s;
        QTest::newRow("line breaks undone and redone") << u"undo"_s;
    }

    void repainting_changed_blocks_equals_a_full_pass()
    {
        QFETCH(QString, edits);
        // A fixed seed makes every run draw the same spans and edits, so the step named in a
        // failure message can be reached again.
        QRandomGenerator random(0x7E57);
        QPlainTextEdit editor;
        editor.resize(300, 200);
        // The repeated text has no line break at its end, so "eight" and the next "short" join
        // into one line: 22 blocks in all, some of them empty.
        editor.setPlainText(u"short\nline two is a little longer\n\nfourth\nfifth line\nsix\nseven\neight"_s
                                .repeated(3));
        editor.show();
        QTextDocument &document = *editor.document();
        StyleLayer layer(&document);
        define_styles(layer);
        for (int step = 0; step < 60; ++step) {
            // Taken anew at each step because the edits change the length. Spans and cursor
            // positions drawn from an older value could lie outside the document.
            const int length = document.characterCount() - 1;
            // New ranges come at every third step even when editing, so that the edits between
            // them always have ranges to move and later replacements start from blocks that edits
            // have already changed.
            if (edits == u"none" || step % 3 == 0) {
                QList<StyleRanges> ranges;
                for (const QString &tag : TAGS)
                    ranges.append({tag, random_spans(random, length)});
                layer.replace_ranges(ranges);
            } else {
                QTextCursor cursor(&document);
                const int position = int(random.bounded(length + 1));
                cursor.setPosition(position);
                if (edits == u"selections")
                    cursor.setPosition(std::min(length, position + int(random.bounded(30))), QTextCursor::KeepAnchor);
                else if (edits == u"lines" && step % 2 == 0 && position < length)
                    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
                if (edits == u"undo" && step % 3 == 2)
                    step % 2 ? document.undo() : document.redo();
                else
                    cursor.insertText(edits == u"lines" || edits == u"undo" ? u"\n"_s : u"ab"_s);
            }
            QCoreApplication::processEvents(); // lays out and paints the visible blocks
            // Compares the whole document after each step rather than once at the end, since a
            // later repaint could cover up a block that was missed earlier.
            const QString difference = difference_from_full_pass(document, layer);
            QVERIFY2(difference.isEmpty(), qPrintable(u"step %1: %2"_s.arg(step).arg(difference)));
        }
    }

    // However many ranges a block holds, one replacement paints it once: also the last
    // block, after which there is no next block to start from.
    void each_block_painted_once_data()
    {
        QTest::addColumn<QString>("text");
        const QString line = u"가나다 **굵게** abc "_s.repeated(300);
        QTest::newRow("a single line") << line;
        QTest::newRow("a long last line") << u"first\nsecond\n"_s + line;
        QTest::newRow("a long line in the middle") << u"first\n"_s + line + u"\nlast"_s;
    }

    void each_block_painted_once()
    {
        QFETCH(QString, text);
        QTextDocument document(text);
        StyleLayer layer(&document);
        layer.define_style(u"bold"_s, colour(u"#000001"));
        QList<StyleSpan> spans;
        // Each match is an opening marker, and the span of 6 covers the word with both markers.
        // Searching on from at + 8 skips the closing marker at at + 4: the first match is at 4 in
        // the single line, and the next one is at 19, one repetition of 15 characters later.
        for (qsizetype at = text.indexOf(u"**"_s); at >= 0; at = text.indexOf(u"**"_s, at + 8))
            spans.append({at, at + 6});
        // The counter runs on over the life of the layer, so only its growth across the call tells
        // how many blocks were painted. The lines without ranges had no formats before and get
        // none now, so they must not add to it.
        const qsizetype before = layer.painted_blocks();
        layer.replace_ranges({{u"bold"_s, spans}});
        QCOMPARE(layer.painted_blocks() - before, 1);
        QCOMPARE(painted_format(document, int(spans.last().start)).foreground().color(), QColor(u"#000001"_s));
    }

    // A long line with more ranges than Qt can lay out in good time keeps its ranges but
    // shows no styles; the lines around it are styled as usual, and so is a long line with
    // a few ranges (a find result).
    void long_lines_shown_without_styles()
    {
        const QString long_line = u"**굵게** "_s.repeated(2000);
        QTextDocument document(u"**short**\n"_s + long_line + u"\n**short**"_s);
        StyleLayer layer(&document);
        layer.define_style(u"bold"_s, colour(u"#000001"));
        // The first line takes positions 0 to 8 and its break 9, so the long line starts at 10.
        // Each repetition is 7 characters, 6 of them styled, which puts 2000 ranges into that one
        // block. The span added last covers the nine characters of the last line.
        QList<StyleSpan> spans = {{0, 9}};
        for (qsizetype at = 10; at < 10 + long_line.size(); at += 7)
            spans.append({at, at + 6});
        spans.append({document.characterCount() - 10, document.characterCount() - 1});
        layer.replace_ranges({{u"bold"_s, spans}});
        QCOMPARE(layer.ranges(u"bold"_s), spans);
        QVERIFY(document.findBlockByNumber(1).layout()->formats().isEmpty());
        QCOMPARE(painted_format(document, 0).foreground().color(), QColor(u"#000001"_s));
        QCOMPARE(painted_format(document, int(spans.last().start)).foreground().color(), QColor(u"#000001"_s));

        // Both spans lie in the same long line, one near its start and one near its end. With only
        // two ranges it is styled again, which shows that the number of ranges decides and not the
        // length alone.
        layer.replace_ranges({{u"bold"_s, {{12, 14}, {document.characterCount() - 20, document.characterCount() - 15}}}});
        QCOMPARE(painted_format(document, 12).foreground().color(), QColor(u"#000001"_s));
        QVERIFY(painted_format(document, 14).isEmpty());
    }

    // A layer that follows its view paints the blocks near what shows, and the cursor's, before
    // they show, so that the view looks and scrolls as with every block painted; blocks far from
    // both hold no formats.
    void following_a_view_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("opened at the top") << u"none"_s;
        QTest::newRow("scroll bar dragged to the middle") << u"middle"_s;
        QTest::newRow("scroll bar dragged to the end") << u"end"_s;
        QTest::newRow("pages down from the middle") << u"pages"_s;
        QTest::newRow("cursor moved to the end") << u"cursor to end"_s;
        QTest::newRow("cursor moved far down") << u"cursor down"_s;
        QTest::newRow("Ctrl+Home from the end") << u"home"_s;
        QTest::newRow("an edit far down undone from the top") << u"undo far"_s;
        QTest::newRow("scrolled near the cursor after lines added far above it") << u"near cursor"_s;
        QTest::newRow("lines typed at the edge of what is painted") << u"type at edge"_s;
        QTest::newRow("lines removed above what shows") << u"remove above"_s;
        QTest::newRow("lines added inside what shows") << u"add inside"_s;
        QTest::newRow("whole text replaced by a short one") << u"replace all"_s;
        QTest::newRow("ranges replaced while scrolled") << u"new ranges"_s;
    }

    void following_a_view()
    {
        QFETCH(QString, action);
        const QString text = long_text(4000);
        StyledEditor following(text, true);
        StyledEditor reference(text, false);
        // Both editors go through the same steps, so whatever differs afterwards comes from the
        // following layer painting only part of the text.
        for (StyledEditor *view : {&following, &reference}) {
            QPlainTextEdit &editor = view->editor;
            QScrollBar *bar = editor.verticalScrollBar();
            QTextCursor cursor = editor.textCursor();
            if (action == u"middle") {
                bar->setValue(bar->maximum() / 2);
            } else if (action == u"end") {
                bar->setValue(bar->maximum());
            } else if (action == u"pages") {
                bar->setValue(bar->maximum() / 2);
                // Page Down moves the text cursor, which is still at the start of the document
                // after the scroll bar has moved. Without this the first key press would bring the
                // view back to the top.
                editor.setTextCursor(editor.cursorForPosition({0, 0}));
                for (int page = 0; page < 5; ++page)
                    QTest::keyClick(&editor, Qt::Key_PageDown);
            } else if (action == u"cursor to end") {
                cursor.movePosition(QTextCursor::End);
                editor.setTextCursor(cursor);
            } else if (action == u"cursor down") {
                cursor.setPosition(editor.document()->findBlockByNumber(2500).position());
                editor.setTextCursor(cursor);
            } else if (action == u"home") {
                cursor.movePosition(QTextCursor::End);
                editor.setTextCursor(cursor);
                QTest::keyClick(&editor, Qt::Key_Home, Qt::ControlModifier);
            } else if (action == u"undo far") {
                cursor.setPosition(editor.document()->findBlockByNumber(2500).position());
                editor.setTextCursor(cursor);
                QTest::keyClicks(&editor, u"abc"_s);
                QTest::keyClick(&editor, Qt::Key_Home, Qt::ControlModifier);
                // Lets the view settle at the top before the undo, which then has to bring back a
                // place far from what shows.
                QCoreApplication::processEvents();
                QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
            } else if (action == u"near cursor") {
                cursor.setPosition(editor.document()->findBlockByNumber(3000).position());
                editor.setTextCursor(cursor);
                QCoreApplication::processEvents();
                bar->setValue(0);
                QTextCursor(editor.document()).insertText(u"위에 더한 줄\n"_s.repeated(3));
                // The scroll bar of a QPlainTextEdit counts lines, not pixels, so this puts the
                // top of the view 150 lines above the cursor. The cursor's block has moved from
                // 3000 to 3003 through the lines inserted at the start.
                bar->setValue(editor.textCursor().block().firstLineNumber() - 150);
            } else if (action == u"type at edge") {
                bar->setValue(bar->maximum() / 2);
                cursor.setPosition(int(following.layer.painted_regions().constFirst().start));
                cursor.insertText(u"새 줄\n"_s);
            } else if (action == u"remove above") {
                bar->setValue(bar->maximum() / 2);
                cursor.setPosition(100);
                cursor.setPosition(int(text.size() / 4), QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            } else if (action == u"add inside") {
                bar->setValue(bar->maximum() / 2);
                QTextCursor inside = editor.cursorForPosition({0, 50});
                inside.insertText(long_text(3000));
            } else if (action == u"replace all") {
                editor.setPlainText(u"# 짧은 글\n둘째 줄\n"_s);
            } else if (action == u"new ranges") {
                bar->setValue(bar->maximum() / 3);
            }
            // The edits shift block numbers and so change which style each line should have; fresh
            // ranges give both editors the same starting point again. The "none" row skips this to
            // check what the constructor alone has painted.
            if (action != u"none")
                view->layer.replace_ranges(a_range_on_each_line(*editor.document()));
        }
        QCOMPARE(following.editor.verticalScrollBar()->value(), reference.editor.verticalScrollBar()->value());
        QCOMPARE(view_of(following.editor), view_of(reference.editor));

        const QTextDocument &document = *following.editor.document();
        const QTextBlock top = following.editor.cursorForPosition({0, 0}).block();
        const QTextBlock bottom = following.editor.cursorForPosition({0, following.editor.viewport()->height() - 1}).block();
        // Only the blocks that show are compared, because the following layer leaves distant ones
        // without formats on purpose and a comparison of the whole text would fail there.
        const QString difference = difference_from_full_pass(document, following.layer, top.position(),
                                                             bottom.position() + bottom.length());
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        const QList<StyleSpan> painted = following.layer.painted_regions();
        QVERIFY(painted[0].start <= top.position() && bottom.position() < painted[0].end);
        int blocks_with_formats = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            // Regions and blocks are both half-open, so a block that ends exactly where a region
            // starts counts as outside it. A block that overlaps a region even partly may hold
            // formats.
            const bool outside = std::all_of(painted.cbegin(), painted.cend(), [&](const StyleSpan &region) {
                return block.position() + block.length() <= region.start || block.position() >= region.end;
            });
            const bool holds_formats = !block.layout()->formats().isEmpty();
            QVERIFY2(!(outside && holds_formats), qPrintable(u"block %1"_s.arg(block.blockNumber())));
            blocks_with_formats += holds_formats;
        }
        // Keeps the loop above from passing for nothing: if one region covered the whole text, no
        // block would be outside it, yet nearly all of the 4000 lines would hold formats.
        QVERIFY2(blocks_with_formats < 1200, qPrintable(QString::number(blocks_with_formats)));
    }

    // Formats set through a text cursor would add undo steps and mark the document as modified.
    // Replacing, clearing and adding ranges are each run once here, and the number of undo steps
    // is compared with the one taken before the layer existed.
    void painting_leaves_text_undo_and_flag_alone()
    {
        QTextDocument document(u"abc\ndef"_s);
        document.setModified(false);
        const int steps = document.availableUndoSteps();
        StyleLayer layer(&document);
        layer.define_style(u"tag"_s, colour(u"#ff0000"));
        layer.replace_ranges({{u"tag"_s, {{0, 6}}}});
        layer.clear_style(u"tag"_s);
        layer.add_range(u"tag"_s, 2, 5);
        QCOMPARE(document.toPlainText(), u"abc\ndef"_s);
        QVERIFY(!document.isModified());
        QCOMPARE(document.availableUndoSteps(), steps);
    }
};

// Creates a full QApplication, which the QPlainTextEdit widgets in these tests need.
QTEST_MAIN(TestStyleLayer)
#include "tst_style_layer.moc"
