// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_test.h"

#include <QFile>
#include <QMimeData>
#include <QTextBlock>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// What the receiver answered to one simulated drag. The action matters as much as the acceptance,
// since it tells the source of the drag whether to give up its original.
struct DropResult {
    bool drag_accepted = false;
    bool drop_accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Drags `data` over the editing area and drops it at `at` (viewport coordinates), offered
// for copying or moving as a file manager does, then lets queued work run.
DropResult drag_and_drop(EditingArea *area, const QMimeData &data, QPoint at = {10, 10})
{
    // Both actions are offered so that the receiver is free to turn the proposed move into a copy.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QWidget *viewport = area->viewport();
    DropResult result;
    // The events go straight to the viewport in the order Qt delivers them, enter, move and drop,
    // with no real drag or pointer involved. `data` is passed by address and must outlive the
    // call.
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    // Proposes the move explicitly, so a CopyAction in the result can only have been set by the
    // receiver.
    enter.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(viewport, &move);
    // Refusing either the enter or the move counts as refusing the drag. The drop is sent
    // regardless, so callers that care must check this flag too.
    result.drag_accepted = enter.isAccepted() && move.isAccepted();
    QDropEvent drop(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(viewport, &drop);
    result.drop_accepted = drop.isAccepted();
    // Read before queued work runs, since the source of a drag takes its answer as soon as the
    // drop event has been handled.
    result.action = drop.dropAction();
    QCoreApplication::processEvents();
    return result;
}

std::unique_ptr<QMimeData> files_data(const QList<QUrl> &urls, const QString &text = QString())
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    // An empty text is left out and not set, so that the data carries no text entry of its own
    // beside the addresses.
    if (!text.isEmpty())
        data->setText(text);
    return data;
}

} // namespace

// Drops files, addresses and text on the editing area and checks which of them open a document and
// which are inserted. files_data() builds the payload, drag_and_drop() delivers it and runs queued
// work, and the tests then read the window, the dialogs and the disk. The two files written in
// initTestCase() are shared by the tests and are opened but not saved to, while a test that may
// change a file writes its own first.
class TestDragAndDrop : public WindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // This slot hides the base class's function of the same name, so that one has to be called
        // explicitly, and before the files below are written.
        WindowTest::initTestCase();
        // Ends in CR LF on purpose: the opened text is later compared with a plain \n.
        QVERIFY(write_bytes(path(u"first.md"_s), "# 첫째\r\n"));
        QVERIFY(write_bytes(path(u"second.md"_s), "# 둘째\n"));
    }

    void dropped_file_opens_after_the_question_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QList<Dialogs::Answer>>("answers");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QByteArray>("own_file_after");

        QTest::newRow("unchanged document: no question")
            << false << QList<Dialogs::Answer>() << true << "own"_ba;
        QTest::newRow("changed, not saved") << true << QList{Dialogs::Answer::No} << true << "own"_ba;
        // The x typed at the start must be on disk as "xown" before the dropped file takes the
        // document's place.
        QTest::newRow("changed, saved first") << true << QList{Dialogs::Answer::Yes} << true << "xown"_ba;
        QTest::newRow("changed, cancelled: stays") << true << QList{Dialogs::Answer::Cancel} << false
                                                   << "own"_ba;
    }

    void dropped_file_opens_after_the_question()
    {
        QFETCH(bool, changed);
        QFETCH(QList<Dialogs::Answer>, answers);
        QFETCH(bool, opens);
        QFETCH(QByteArray, own_file_after);

        const QString own = path(u"own.md"_s);
        // Written anew for each row, because the row that saves leaves "xown" behind.
        QVERIFY(write_bytes(own, "own"));
        EditorWindow *window = open_unrefreshed(own);
        if (changed) {
            QTest::keyClick(window->editing_area(), Qt::Key_X);
            // The window notices a change from the event loop; without this the drop could find
            // the document still unchanged and ask nothing.
            QCoreApplication::processEvents();
        }
        const QString text_before = window->editing_area()->text();
        dialogs.answers.append(answers);

        const std::unique_ptr<QMimeData> data = files_data({QUrl::fromLocalFile(path(u"first.md"_s))});
        const DropResult dropped = drag_and_drop(window->editing_area(), *data);

        QVERIFY(dropped.drag_accepted);
        QVERIFY(dropped.drop_accepted);
        // A copy although a move was proposed: a file manager told that the file was moved might
        // remove it. This holds for the cancelled row as well.
        QCOMPARE(dropped.action, Qt::CopyAction);
        QCOMPARE(dialogs.shown.size(), changed ? 1 : 0);
        if (changed)
            QCOMPARE(dialogs.shown.first().kind, u"yes/no/cancel"_s);
        // Checks the document that was left, not the one that was opened: its file changes only
        // when the answer was Yes.
        QCOMPARE(read_bytes(own), own_file_after);
        if (opens) {
            QCOMPARE(window->editing_area()->text(), u"# 첫째\n"_s);
            QCOMPARE(window->document_path(), std::optional(path(u"first.md"_s)));
            QCOMPARE(window->windowTitle(), u"first.md - Tolvane"_s);
            QCOMPARE(window->status_text(), u"열림: "_s + path(u"first.md"_s));
            QVERIFY(!window->modified());
            QVERIFY(window->refresh_pending());
        } else {
            QCOMPARE(window->editing_area()->text(), text_before);
            // After Cancel the window still belongs to its own file and still holds the unsaved x.
            QCOMPARE(window->document_path(), std::optional(own));
            QVERIFY(window->modified());
        }
    }

    void which_dropped_file_opens_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("opened");

        const QUrl first = QUrl::fromLocalFile(path(u"first.md"_s));
        const QUrl second = QUrl::fromLocalFile(path(u"second.md"_s));
        // second.md leads the list, so picking by name instead of by the order of the drop would
        // open the wrong file.
        QTest::newRow("several files: the first") << QList{second, first} << path(u"second.md"_s);
        QTest::newRow("web address before a file: the file")
            << QList{QUrl(u"https://example.org/a.md"_s), first} << path(u"first.md"_s);
    }

    void which_dropped_file_opens()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, opened);

        EditorWindow *window = open_unrefreshed();
        // The payload carries text as well, to show that a local file wins over it and that the
        // text is not inserted besides.
        const std::unique_ptr<QMimeData> data = files_data(urls, u"dragged as text"_s);
        drag_and_drop(window->editing_area(), *data);
        QCOMPARE(window->document_path(), std::optional(opened));
        QVERIFY(!window->editing_area()->text().contains(u"dragged as text"_s));
    }

    void dropped_file_that_cannot_be_read_leaves_the_document()
    {
        EditorWindow *window = open_unrefreshed();
        const QString text_before = window->editing_area()->text();
        const std::unique_ptr<QMimeData> data = files_data({QUrl::fromLocalFile(path(u"missing.md"_s))});
        drag_and_drop(window->editing_area(), *data);
        // One box and no question: the document was unchanged, and the failed read has to leave it
        // so.
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown.first().kind, u"error"_s);
        QVERIFY(dialogs.shown.first().text.startsWith(u"파일을 열 수 없습니다:\n"_s));
        QCOMPARE(window->editing_area()->text(), text_before);
        QVERIFY(!window->document_path());
    }

    void dropped_text_is_inserted_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("text");

        QTest::newRow("plain text") << QList<QUrl>() << u"끌어온 글"_s;
        // The address names no local file, so the drop is treated as the text that came with it.
        QTest::newRow("link from a web page")
            << QList{QUrl(u"https://example.org/"_s)} << u"https://example.org/"_s;
    }

    void dropped_text_is_inserted()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, text);

        const QString own = path(u"lines.md"_s);
        QVERIFY(write_bytes(own, "one\ntwo\n"));
        EditorWindow *window = open_unrefreshed(own);
        EditingArea *area = window->editing_area();
        // Blocks count from 0, so this is the start of "two".
        QTextCursor second_line(area->document()->findBlockByNumber(1));
        // The cursor's rectangle is in viewport coordinates, as the drop needs. Its centre lies at
        // the start of the second line, so the plain text row gives "one\n끌어온 글two\n".
        const QPoint at = area->cursorRect(second_line).center();

        const std::unique_ptr<QMimeData> data = files_data(urls, text);
        const DropResult dropped = drag_and_drop(area, *data, at);

        QVERIFY(dropped.drop_accepted);
        QCOMPARE(area->text(), u"one\n"_s + text + u"two\n"_s);
        // Inserting text changes the document but not its path, and asks no question.
        QCOMPARE(window->document_path(), std::optional(own));
        QVERIFY(window->modified());
        QVERIFY(dialogs.shown.isEmpty());
    }
};

QTEST_MAIN(TestDragAndDrop)
#include "tst_drag_and_drop.moc"
