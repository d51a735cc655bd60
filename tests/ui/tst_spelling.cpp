// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documents/personal_dictionary.h"
#include "documents/preferences_file.h"
#include "editing/editing_area_accessible.h"
#include "editing/spelling_layer.h"
#include "editing/spelling_service.h"
#include "window_test.h"

#include <QAccessible>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTextBlock>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The words painted with the mark's underline colour, in text order (the underline itself is
// the link's in link texts).
QStringList marked_words(EditorWindow *window)
{
    // Reads the formats laid over each block's layout, where the highlighting is painted, and not
    // the document's own character formats. Other formatting may split one marked word into
    // several ranges, so a range that starts where the last marked one ended is joined to it: 0 to
    // 2 and 2 to 3 give one word, while "teh,brwn" stays two because the comma leaves a gap.
    QStringList words;
    const QTextDocument *document = window->editing_area()->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // No range starts at -1, so the first mark of a block is never joined to the last one of
        // the block before.
        qsizetype end = -1;
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (range.format.underlineColor() != spelling_mark_format().underlineColor())
                continue;
            const QString text = block.text().mid(range.start, range.length);
            if (range.start == end)
                words.last() += text;
            else
                words.append(text);
            end = range.start + range.length;
        }
    }
    return words;
}

// The marks once every block on screen has been checked.
QStringList checked_marks(EditorWindow *window)
{
    SpellingLayer *layer = window->spelling_layer();
    // A check that does not end within five seconds gives a string that no expectation holds, so
    // the comparison fails with the reason in view.
    if (!QTest::qWaitFor([layer] { return layer->idle(); }, 5000))
        return {u"(the check did not end)"_s};
    return marked_words(window);
}

// The runs of text that the editing area's accessible interface calls misspelt, in text order,
// walked from run to run as a screen reader walks them.
QStringList misspelt_runs(EditorWindow *window)
{
    if (!QTest::qWaitFor([window] { return window->spelling_layer()->idle(); }, 5000))
        return {u"(the check did not end)"_s};
    QAccessibleTextInterface *text = QAccessible::queryAccessibleInterface(window->editing_area())->textInterface();
    QStringList runs;
    for (int offset = 0; offset < text->characterCount();) {
        int start = -1;
        int end = -1;
        // Gives the attributes at the offset along with the bounds of the run around it, the end
        // not included.
        const QString attributes = text->attributes(offset, &start, &end);
        // A run must contain the offset it was asked for. Otherwise the walk could repeat or never
        // get to the end, so the bounds are returned as a text that fails the comparison.
        if (start > offset || end <= offset)
            return {u"(%1 to %2 said of %3)"_s.arg(start).arg(end).arg(offset)};
        if (attributes.contains(u"invalid:spelling;"_s))
            runs.append(text->text(start, end));
        offset = end;
    }
    return runs;
}

// Disabled entries are not told apart here; separators count as positions, which the tests use to
// check the grouping.
QStringList entry_texts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts.append(action->isSeparator() ? u"--"_s : action->text());
    return texts;
}

// 보기 → 맞춤법 검사, with its states as the menu shows them.
QAction *spell_check_entry(EditorWindow *window)
{
    QAction *action = window->menuBar()->findChild<QAction *>(u"spell_check"_s);
    for (QObject *owner : action->associatedObjects()) {
        // The entry's states are brought up to date when its menu is about to open. Sending the
        // signal does that without putting a menu on the screen.
        if (auto *menu = qobject_cast<QMenu *>(owner))
            Q_EMIT menu->aboutToShow();
    }
    return action;
}

// The first entry with exactly this text, or null. Tests use the null to show that a menu does not
// offer something, and follow the pointer where the entry has to exist.
QAction *entry(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

// Windows are checked against a handful of words written by the test itself, so what counts as
// misspelt is fixed here and not by installed dictionaries. One service is shared through the
// context; a test opens a document, waits for the window's spelling layer to be idle, then
// compares the marked words on screen or through the accessible interface. Qt Test runs the slots
// in the order they are declared, and the service is not rebuilt between them, so a word added by
// one test must not be expected as a mistake in a later one.
class SpellingTest final : public WindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void marks_data();
    void marks();
    void marks_touch_neither_text_nor_history();
    void marks_told_to_screen_readers_data();
    void marks_told_to_screen_readers();
    void word_being_typed();
    void word_being_composed();
    void marks_stay_while_a_syllable_is_composed();
    void suggestion_applied_and_undone();
    void added_word_in_every_window_and_after_a_restart();
    void ignored_in_this_window_only();
    void code_fence_opened_above_the_screen();
    void switched_off_and_on();
    void missing_dictionaries();
    void view_menu_entry_remembered();

private:
    EditorWindow *open_text(const QString &name, const QString &text);

    std::unique_ptr<SpellingService> spelling;
};

void SpellingTest::initTestCase()
{
    WindowTest::initTestCase();
    // Hunspell's TRY lists the letters used when looking for suggestions. There are no affix
    // rules, so a form is right only if the word list has it: "word" and "words" are two entries.
    QVERIFY(write_bytes(path(u"en.aff"_s), "SET UTF-8\nTRY esianrtolcdugmfphbyvkw\n"));
    // The first line of a Hunspell word list is the number of words in it, here 13, and has to
    // follow when a word is added. "quote" is left out, and the data below counts on its being
    // marked.
    QVERIFY(write_bytes(path(u"en.dic"_s), "13\nhello\nworld\nthe\nquick\nfox\nis\nword\nwords\ncode\nline\nof\nstart\nend\n"));
    QVERIFY(write_bytes(path(u"ko.aff"_s), "SET UTF-8\n"));
    QVERIFY(write_bytes(path(u"ko.dic"_s), QString(u"5\n됐다\n어제\n잘\n코드\n안녕\n"_s).toUtf8()));
    spelling = std::make_unique<SpellingService>(
        QList<DictionaryFiles>{{path(u"ko.aff"_s), path(u"ko.dic"_s), true}, {path(u"en.aff"_s), path(u"en.dic"_s), false}},
        context.settings, context.settings_changes);
    // The service may still be reading its dictionaries after construction; windows get it only
    // once it is ready.
    QTRY_VERIFY(spelling->ready());
    context.spelling = spelling.get();
    // Without the factory, Qt would not know the editing area's own accessible interface.
    QAccessible::installFactory(&editing_area_accessible);
}

void SpellingTest::cleanup()
{
    WindowTest::cleanup();
    // Some tests point the context at a service on their own stack, which is gone by now. The
    // shared one is put back before the next window opens.
    context.spelling = spelling.get();
}

EditorWindow *SpellingTest::open_text(const QString &name, const QString &text)
{
    // QVERIFY's bare return does not compile in a function that returns a pointer, so the failure
    // is recorded by hand and the window opened all the same.
    if (!write_bytes(path(name), text.toUtf8()))
        QTest::qFail("the document could not be written", __FILE__, __LINE__);
    return open_window(path(name));
}

void SpellingTest::marks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("marked");

    QTest::newRow("Korean and English misspellings")
        << u"어제 잘 됬다.\nThe quick brwn fox, teh word.\n"_s << QStringList{u"됬다"_s, u"brwn"_s, u"teh"_s};
    // Emphasis and headings do not keep a word from being checked. The ">" stands in mid-line, so
    // it makes no quotation.
    QTest::newRow("markup around words, a heading")
        << u"# 됬다\n**teh** *됬다* > quote\n"_s << QStringList{u"됬다"_s, u"teh"_s, u"됬다"_s, u"quote"_s};
    // Of the four "teh" here, the code span, the fence and the indented line hold three; the last
    // one alone is marked.
    QTest::newRow("code spans, fenced and indented code are not checked")
        << u"`teh` 코드\n```\nteh 됬다\n```\n\n    teh 됬다\n\nteh\n"_s << QStringList{u"teh"_s};
    // What is read as prose is still checked, so the link's text and the word between the tags are
    // marked while the addresses around them are not.
    QTest::newRow("link destinations, URLs and raw HTML are not checked")
        << u"[teh](https://brwn.example/됬다) <a href=\"brwn\">됬다</a> www.brwn.example\n"_s
        << QStringList{u"teh"_s, u"됬다"_s};
    QTest::newRow("words with digits and words of one letter are not checked")
        << u"teh2 3됬다 x 됬\n"_s << QStringList{};
    QTest::newRow("the user's own words are right") << u"Tolvane 어떡해 wrold\n"_s << QStringList{u"wrold"_s};
}

void SpellingTest::marks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, marked);
    // Repeated for each row, so adding a word that is already there must go through as well. QFAIL
    // inside the callback returns from the callback only; it marks the test as failed and the test
    // goes on.
    for (const QString &word : {u"Tolvane"_s, u"어떡해"_s})
        spelling->add_word(word, this, [](const QString &description) { QFAIL(qPrintable(description)); });
    EditorWindow *window = open_text(u"marks.md"_s, text);
    QCOMPARE(checked_marks(window), marked);
}

void SpellingTest::marks_told_to_screen_readers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("misspelt");

    QTest::newRow("Korean and English misspellings") << u"됬다 hello teh\n"_s << QStringList{u"됬다"_s, u"teh"_s};
    QTest::newRow("a mark at the start and at the end of lines")
        << u"teh world\nhello brwn\n됬다\n"_s << QStringList{u"teh"_s, u"brwn"_s, u"됬다"_s};
    // The same letters in code get no run as misspelt, so the runs cannot come from looking up the
    // word alone.
    QTest::newRow("a word in markup, the same word in code")
        << u"**teh** is `teh` code\n"_s << QStringList{u"teh"_s};
    // The comma is the whole gap: "teh" covers 0 to 3, "brwn" 4 to 8, and they must not run
    // together.
    QTest::newRow("two marks side by side") << u"teh,brwn\n"_s << QStringList{u"teh"_s, u"brwn"_s};
    QTest::newRow("nothing misspelt") << u"hello world\n"_s << QStringList{};
}

// The accessibility tree tells of the marks: exactly the marked words are runs of their own,
// misspelt and wavy-underlined in the mark's colour; the rest reads as the document's formats.
void SpellingTest::marks_told_to_screen_readers()
{
    QFETCH(QString, text);
    QFETCH(QStringList, misspelt);
    EditorWindow *window = open_text(u"accessible.md"_s, text);
    // The same list is expected from the painted marks and from the accessible runs, so neither
    // can drift from the other.
    QCOMPARE(checked_marks(window), misspelt);
    QCOMPARE(misspelt_runs(window), misspelt);

    QAccessibleInterface *area = QAccessible::queryAccessibleInterface(window->editing_area());
    QCOMPARE(area->role(), QAccessible::EditableText);
    QCOMPARE(area->text(QAccessible::Value), text);
    QAccessibleTextInterface *accessible = area->textInterface();
    QVERIFY(area->editableTextInterface());
    // Equal lengths, line breaks included, let positions in the text serve as accessible offsets
    // below.
    QCOMPARE(accessible->characterCount(), text.size());
    int start = -1;
    int end = -1;
    // Where the text has no "hello", indexOf gives -1 and the offset becomes 0, which is still
    // valid; the answer is then not looked at.
    const QString plain = accessible->attributes(text.indexOf(u"hello"_s) + 1, &start, &end);
    if (text.contains(u"hello"_s)) {
        QVERIFY(plain.contains(u"font-family:"_s));
        QVERIFY(!plain.contains(u"invalid"_s));
        QVERIFY(!plain.contains(u"text-underline"_s));
    }
    if (misspelt.isEmpty())
        return;
    const int word = int(text.indexOf(misspelt.first()));
    // Asked from the word's second letter, so the run has to reach back to its start. For
    // "**teh**" the word is at 2, the question is put at 3 and the run must be 2 to 5.
    const QString marked = accessible->attributes(word + 1, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(word, word + int(misspelt.first().size())));
    for (const QString &attribute : {u"invalid:spelling;"_s, u"text-underline-style:wave;"_s,
                                     u"text-underline-type:single;"_s, u"text-underline-color:rgb(224,32,27);"_s,
                                     u"font-family:"_s})
        QVERIFY2(marked.contains(attribute), qPrintable(marked));
}

void SpellingTest::marks_touch_neither_text_nor_history()
{
    EditorWindow *window = open_text(u"history.md"_s, u"됬다 teh\n"_s);
    QCOMPARE(checked_marks(window), (QStringList{u"됬다"_s, u"teh"_s}));
    const QTextDocument *document = window->editing_area()->document();
    // Taken after the first check. Switching off and on removes the marks and paints them again,
    // and neither may count as an edit, or marks would land in the undo history and make an
    // untouched document look changed.
    const int steps = document->availableUndoSteps();
    const int revision = document->revision();
    window->spelling_layer()->set_enabled(false);
    window->spelling_layer()->set_enabled(true);
    QCOMPARE(checked_marks(window), (QStringList{u"됬다"_s, u"teh"_s}));
    QCOMPARE(document->availableUndoSteps(), steps);
    QCOMPARE(document->revision(), revision);
    QVERIFY(!window->modified());
    QCOMPARE(window->editing_area()->text(), u"됬다 teh\n"_s);
}

void SpellingTest::word_being_typed()
{
    EditorWindow *window = open_text(u"typing.md"_s, QString());
    EditingArea *editor = window->editing_area();
    type_text(editor, u"hello wrold"_s);
    // The word still touches the cursor, so it is not judged yet. The comma typed next ends it.
    QCOMPARE(checked_marks(window), QStringList{});
    type_text(editor, u","_s);
    QCOMPARE(checked_marks(window), QStringList{u"wrold"_s});

    // Mended from inside, the word is judged anew once the cursor leaves it.
    QTest::keyClick(editor, Qt::Key_Left);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(editor, Qt::Key_Backspace);
    type_text(editor, u"orld"_s);
    QCOMPARE(editor->text(), u"hello world,"_s);
    QTest::keyClick(editor, Qt::Key_End);
    QCOMPARE(checked_marks(window), QStringList{});

    // The cursor leaving an unfinished word finishes it.
    type_text(editor, u" teh"_s);
    QCOMPARE(checked_marks(window), QStringList{});
    // No space or comma follows "teh"; the cursor moving away is the only thing that ends it.
    QTest::keyClick(editor, Qt::Key_Home);
    QCOMPARE(checked_marks(window), QStringList{u"teh"_s});
}

void SpellingTest::word_being_composed()
{
    EditorWindow *window = open_text(u"composing.md"_s, QString());
    EditingArea *editor = window->editing_area();
    editor->commit(u"됬다"_s);
    type_text(editor, u" "_s);
    QCOMPARE(checked_marks(window), QStringList{u"됬다"_s});

    // While a syllable is composed nothing is judged, the words before it neither.
    QTest::keyClick(editor, Qt::Key_Home);
    type_text(editor, u"teh "_s);
    // Preedit text only: it is shown at the cursor but is not part of the document until it is
    // committed.
    QInputMethodEvent composing(u"됬"_s, {});
    QCoreApplication::sendEvent(editor, &composing);
    QCOMPARE(editor->composition(), u"됬"_s);
    // Only "teh" is asked about, as whether the other word keeps its mark in the meantime is not
    // what this test settles.
    QVERIFY(!checked_marks(window).contains(u"teh"_s));

    QInputMethodEvent next(u"다"_s, {});
    // One event commits the finished syllable and starts the next, as a Korean input method does
    // in the middle of a word.
    next.setCommitString(u"됬"_s);
    QCoreApplication::sendEvent(editor, &next);
    QVERIFY(!checked_marks(window).contains(u"teh"_s));
    editor->commit(u"다"_s);
    type_text(editor, u" "_s);
    QCOMPARE(editor->text(), u"teh 됬다 됬다 "_s);
    // The input method's commits stand for the whole line: the word at the cursor is
    // judged again once the cursor leaves it.
    QCOMPARE(checked_marks(window), (QStringList{u"teh"_s, u"됬다"_s}));
    QTest::keyClick(editor, Qt::Key_End);
    QCOMPARE(checked_marks(window), (QStringList{u"teh"_s, u"됬다"_s, u"됬다"_s}));
}

// Each change of the syllable being composed is reported as a change of its whole line: the
// words marked before it keep their marks, on screen and for screen readers, syllable after
// syllable.
void SpellingTest::marks_stay_while_a_syllable_is_composed()
{
    EditorWindow *window = open_text(u"composing-line.md"_s, u"teh 됬다 hello \n"_s);
    EditingArea *editor = window->editing_area();
    QCOMPARE(checked_marks(window), (QStringList{u"teh"_s, u"됬다"_s}));
    QTest::keyClick(editor, Qt::Key_End);
    // Pairs of composed and committed text: the syllable grows from 아 to 안, is committed as 녀
    // begins, and that grows to 녕. In the third step the document itself changes, in the others
    // just the preedit text.
    for (const auto &[composed, committed] : {std::pair{u"아"_s, QString()}, std::pair{u"안"_s, QString()},
                                              std::pair{u"녀"_s, u"안"_s}, std::pair{u"녕"_s, QString()}}) {
        QInputMethodEvent composing(composed, {});
        composing.setCommitString(committed);
        QCoreApplication::sendEvent(editor, &composing);
        // Read at once, without waiting for the check to end. Waiting would let marks that
        // vanished be painted again and hide the flicker this test is about.
        QCOMPARE(marked_words(window), (QStringList{u"teh"_s, u"됬다"_s}));
        QCOMPARE(misspelt_runs(window), (QStringList{u"teh"_s, u"됬다"_s}));
    }
    editor->commit(u"녕"_s);
    type_text(editor, u" "_s);
    QCOMPARE(editor->text(), u"teh 됬다 hello 안녕 \n"_s);
    // 안녕 is in the word list, so the finished word adds no mark.
    QCOMPARE(checked_marks(window), (QStringList{u"teh"_s, u"됬다"_s}));
}

void SpellingTest::suggestion_applied_and_undone()
{
    EditorWindow *window = open_text(u"suggest.md"_s, u"어제 helo world\n"_s);
    QCOMPARE(checked_marks(window), QStringList{u"helo"_s});
    // Lets the refresh that follows loading run out, so that the one pending after the suggestion
    // is known to come from the suggestion.
    QTRY_VERIFY(!window->refresh_pending());
    EditingArea *editor = window->editing_area();
    const int undo_steps = editor->document()->availableUndoSteps();

    // Position 5 is inside "helo", which covers 3 to 7 after the two syllables and the space. The
    // caller owns the menu.
    std::unique_ptr<QMenu> menu(window->spelling_layer()->context_menu(5));
    const QStringList texts = entry_texts(menu.get());
    QCOMPARE(texts.value(0), u"hello"_s);
    const qsizetype add = texts.indexOf(u"사전에 추가"_s);
    // At most five suggestions: with all five at 0 to 4 the separator is at 5 and the adding entry
    // at 6. It is never at 0, since suggestions and a separator come before it.
    QVERIFY(add > 0 && add <= 6);
    QCOMPARE(texts.mid(add - 1, 4), (QStringList{u"--"_s, u"사전에 추가"_s, u"무시"_s, u"--"_s}));
    QVERIFY(texts.size() > add + 3); // the editing area's own entries follow

    entry(menu.get(), u"hello"_s)->trigger();
    QCOMPARE(editor->text(), u"어제 hello world\n"_s);
    QVERIFY(window->refresh_pending());
    QTRY_VERIFY(window->modified());
    QCOMPARE(checked_marks(window), QStringList{});

    editor->undo();
    QCOMPARE(editor->text(), u"어제 helo world\n"_s);
    // One undo brings back both the text and the count of steps, so a suggestion is applied as a
    // single step.
    QCOMPARE(editor->document()->availableUndoSteps(), undo_steps);
    QCOMPARE(checked_marks(window), QStringList{u"helo"_s});

    // Away from a mark the menu is the editing area's own.
    std::unique_ptr<QMenu> plain(window->spelling_layer()->context_menu(1));
    // Position 1 is in 어제, which is spelt right.
    QVERIFY(!entry(plain.get(), u"사전에 추가"_s));
}

void SpellingTest::added_word_in_every_window_and_after_a_restart()
{
    EditorWindow *first = open_text(u"first.md"_s, u"brwn fox\n"_s);
    EditorWindow *second = open_text(u"second.md"_s, u"the brwn\n"_s);
    QCOMPARE(checked_marks(first), QStringList{u"brwn"_s});
    QCOMPARE(checked_marks(second), QStringList{u"brwn"_s});
    QCOMPARE(misspelt_runs(second), QStringList{u"brwn"_s});

    std::unique_ptr<QMenu> menu(first->spelling_layer()->context_menu(2));
    // The word goes to the shared service, not just to this window: the second window loses its
    // mark without being touched. It is also written to the personal dictionary, which the restart
    // below depends on.
    entry(menu.get(), u"사전에 추가"_s)->trigger();
    QCOMPARE(checked_marks(first), QStringList{});
    QCOMPARE(checked_marks(second), QStringList{});
    QCOMPARE(misspelt_runs(second), QStringList{}); // screen readers are told too
    QVERIFY(read_personal_words(personal_dictionary_file(context.settings)).contains(u"brwn"_s));
    QVERIFY(!first->modified());

    // The next start of the program reads it.
    menu.reset();
    close_all_windows();
    // A service with the English list alone and the same settings. "brwn" is not in that list, so
    // it can pass only through the personal dictionary, while "teh" shows that checking does take
    // place.
    SpellingService restarted({{path(u"en.aff"_s), path(u"en.dic"_s), false}}, context.settings);
    QTRY_VERIFY(restarted.ready());
    context.spelling = &restarted;
    EditorWindow *after = open_text(u"after.md"_s, u"brwn teh\n"_s);
    QCOMPARE(checked_marks(after), QStringList{u"teh"_s});
    // The service is local to this test. Its windows are closed here, while it still exists, and
    // not left to cleanup().
    close_all_windows();
}

void SpellingTest::ignored_in_this_window_only()
{
    EditorWindow *first = open_text(u"ignore1.md"_s, u"qiuck fox qiuck\n"_s);
    EditorWindow *second = open_text(u"ignore2.md"_s, u"qiuck\n"_s);
    QCOMPARE(checked_marks(first), (QStringList{u"qiuck"_s, u"qiuck"_s}));
    std::unique_ptr<QMenu> menu(first->spelling_layer()->context_menu(0));
    // Ignoring applies to the word and not to the one place clicked: both occurrences lose their
    // marks. The other window keeps its mark, and nothing is written to the personal dictionary.
    entry(menu.get(), u"무시"_s)->trigger();
    QCOMPARE(checked_marks(first), QStringList{});
    QCOMPARE(checked_marks(second), QStringList{u"qiuck"_s});
    QVERIFY(!read_personal_words(personal_dictionary_file(context.settings)).contains(u"qiuck"_s));
}

// A fence typed far above the screen makes the words below it code.
void SpellingTest::code_fence_opened_above_the_screen()
{
    QString text = u"start\n"_s;
    // Enough lines to put the start of the document well outside the view once it is scrolled to
    // the end.
    for (int i = 0; i < 300; ++i)
        text += u"line of words\n"_s;
    text += u"teh end\n"_s;
    EditorWindow *window = open_text(u"fence.md"_s, text);
    EditingArea *editor = window->editing_area();
    editor->moveCursor(QTextCursor::End);
    editor->ensureCursorVisible();
    QCOMPARE(checked_marks(window), QStringList{u"teh"_s});

    QTextCursor top(editor->document());
    // The fence is never closed, so in Markdown it runs to the end of the document and "teh"
    // becomes code. Its own line is not edited, so checking just the changed block would leave the
    // old mark.
    top.insertText(u"```\n"_s);
    QCOMPARE(checked_marks(window), QStringList{});
    top.setPosition(0);
    // The three backticks and the line break, which takes the document back to its first text.
    top.setPosition(4, QTextCursor::KeepAnchor);
    top.removeSelectedText();
    QCOMPARE(checked_marks(window), QStringList{u"teh"_s});
}

void SpellingTest::switched_off_and_on()
{
    EditorWindow *window = open_text(u"switch.md"_s, u"teh fox\n"_s);
    SpellingLayer *layer = window->spelling_layer();
    QVERIFY(layer->enabled());
    QCOMPARE(checked_marks(window), QStringList{u"teh"_s});
    layer->set_enabled(false);
    // Read without waiting: the marks have to be gone as soon as the layer is switched off.
    QCOMPARE(marked_words(window), QStringList{});
    std::unique_ptr<QMenu> menu(layer->context_menu(1));
    // The word is still misspelt, but while the layer is off its menu has no spelling entries.
    QVERIFY(!entry(menu.get(), u"사전에 추가"_s));
    layer->set_enabled(true);
    QCOMPARE(checked_marks(window), QStringList{u"teh"_s});
}

void SpellingTest::missing_dictionaries()
{
    SpellingService none({}, context.settings);
    // Two ways to have no dictionaries: a service with none, and no service at all. Both must look
    // the same to the user. The cast gives both elements one type, without which the list's type
    // could not be deduced.
    for (SpellingService *service : {&none, static_cast<SpellingService *>(nullptr)}) {
        context.spelling = service;
        EditorWindow *window = open_text(u"missing.md"_s, u"teh 됬다\n"_s);
        QVERIFY(!window->spelling_layer()->enabled());
        // The layer must still become idle here, or this would return the text about a check that
        // did not end.
        QCOMPARE(checked_marks(window), QStringList{});
        QAction *toggle = spell_check_entry(window);
        QVERIFY(!toggle->isEnabled());
        QCOMPARE(toggle->toolTip(), u"맞춤법 사전이 설치되어 있지 않습니다 (hunspell-ko, hunspell-en-us)"_s);
        std::unique_ptr<QMenu> menu(window->spelling_layer()->context_menu(1));
        QVERIFY(!entry(menu.get(), u"사전에 추가"_s));
        menu.reset();
        // Closed within the loop, so that no window outlives its round or the local service.
        close_all_windows();
    }
}

void SpellingTest::view_menu_entry_remembered()
{
    // A fresh store on this test's settings, so the entry starts from what they hold and its
    // changes can be read back from them.
    context.preferences = std::make_shared<ViewPreferencesStore>(context.settings);
    EditorWindow *window = open_text(u"toggle.md"_s, u"teh fox\n"_s);
    QAction *toggle = spell_check_entry(window);
    QVERIFY(toggle->isCheckable());
    QVERIFY(toggle->isChecked());
    QCOMPARE(checked_marks(window), QStringList{u"teh"_s});

    toggle->trigger();
    QVERIFY(!toggle->isChecked());
    QCOMPARE(marked_words(window), QStringList{});
    // Read from the settings and not from the window: the choice is stored as soon as it is made,
    // and the window opened next starts with it.
    QVERIFY(!load_preferences(context.settings).spell_check);
    EditorWindow *next = open_text(u"toggle2.md"_s, u"teh fox\n"_s);
    QVERIFY(!spell_check_entry(next)->isChecked());
    QCOMPARE(checked_marks(next), QStringList{});

    spell_check_entry(next)->trigger();
    QCOMPARE(checked_marks(next), QStringList{u"teh"_s});
    QVERIFY(load_preferences(context.settings).spell_check);
    // The second window switched the stored choice back on, yet the first stays as its own entry
    // left it: what is stored sets how a window starts, not those already open.
    QCOMPARE(marked_words(window), QStringList{}); // each window keeps its own
}

QTEST_MAIN(SpellingTest)
#include "tst_spelling.moc"
