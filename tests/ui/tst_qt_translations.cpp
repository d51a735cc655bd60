// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_test.h"

#include "app/qt_translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Every text a window shows in its menus, buttons and labels, in a fixed order.
QStringList visible_texts(QWidget *window)
{
    // The title comes first, then menus, buttons and labels in the order findChildren() walks the
    // object tree. Two windows built the same way therefore give equal lists, which
    // window_texts_stay_as_designed() relies on.
    QStringList texts{window->windowTitle()};
    for (const QMenu *menu : window->findChildren<QMenu *>()) {
        texts << menu->title();
        for (const QAction *action : menu->actions())
            texts << action->text();
    }
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
        texts << button->text();
    for (const QLabel *label : window->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

// Holds copies of the texts, so it stays valid after the dialog is gone. Fields that do not apply
// to the kind of dialog stay empty: a message box leaves labels and columns empty, a file dialog
// leaves the message empty.
struct ShownDialog {
    QString title;
    QString message;
    QStringList buttons; // sorted
    QStringList labels;  // the file dialog's labels, in layout order
    QStringList columns; // the file dialog's column headings
};

// What the modal dialog that `ask` opens shows; the dialog is then dismissed.
ShownDialog shown_by(const std::function<void()> &ask)
{
    ShownDialog shown;
    // Queued before ask() runs, because ask() blocks in the dialog's own event loop and nothing
    // after it could read the open dialog. The timer fires inside that nested loop, while `shown`
    // is still alive. So `ask` has to open a modal dialog.
    QTimer::singleShot(0, qApp, [&shown] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown.title = dialog->windowTitle();
        for (const QPushButton *button : dialog->findChildren<QPushButton *>())
            shown.buttons << button->text();
        // Sorting makes the expected lists independent of the order in which the buttons were
        // created or laid out.
        shown.buttons.sort();
        if (const auto *box = qobject_cast<QMessageBox *>(dialog))
            shown.message = box->text();
        if (const auto *files = qobject_cast<QFileDialog *>(dialog)) {
            // These are object names inside Qt's own file dialog widget, so the lookup depends on
            // the dialog being that widget and not one drawn by the platform.
            for (const char *name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                shown.labels << files->findChild<QLabel *>(QString::fromLatin1(name))->text();
            // The headings are read from the model behind the list, with its column numbers as the
            // order.
            const QAbstractItemModel *model = files->findChild<QTreeView *>()->model();
            for (int column = 0; column < model->columnCount(); ++column)
                shown.columns << model->headerData(column, Qt::Horizontal).toString();
        }
        // Ends the dialog's event loop as a cancel would, which lets the blocked ask() below
        // return.
        dialog->reject();
    });
    ask();
    return shown;
}

// Same order as the object names looked up in shown_by(). Both the open and the save dialog are
// expected to show these three.
const QStringList FILE_LABELS = {u"다음에서 찾기:"_s, u"파일 이름(&N):"_s, u"파일 형식:"_s};
// The position is the model's column number: size is column 1 and the date column 3, the two that
// file_lists_show_sizes_and_dates_in_korean() reads.
const QStringList FILE_COLUMNS = {u"이름"_s, u"크기"_s, u"형식"_s, u"수정한 날짜"_s};

} // namespace

// The translators are installed once, on the application object, and stay for all the tests.
// Whatever has to be seen without them must be collected in initTestCase() before that point.
class TestQtTranslations : public WindowTest
{
    Q_OBJECT

    QStringList untranslated_window_texts;

private Q_SLOTS:
    void initTestCase()
    {
        // A slot of the same name in this class replaces the base's for Qt Test, so the base's
        // set-up has to be called by hand.
        WindowTest::initTestCase();
        // Taken before the translators are installed. Taken afterwards, it would already hold any
        // text they had replaced, and the last test would compare translated texts with translated
        // texts.
        untranslated_window_texts = visible_texts(new EditorWindow(context));
        close_all_windows();
        // A failure here stops the whole run, since Qt Test runs no test function after a failed
        // initTestCase().
        QVERIFY2(install_qt_translations(*qApp), "Qt's Korean catalogs (qt6-translations-l10n) are missing");
    }

    void standard_dialogs_read_korean_data()
    {
        // Each row brings its own way to open a dialog, so one test body serves all kinds. The
        // functions take the Dialogs interface; the test passes a QtDialogs.
        QTest::addColumn<std::function<void(Dialogs &, QWidget *)>>("ask");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("columns");

        // Title and message are the caller's own words and must come back unchanged; the button
        // texts are not passed in. Button lists in these rows are written in sorted order, to
        // match shown_by(): 아니요, 예, 취소.
        QTest::newRow("question before discarding changes")
            << std::function([](Dialogs &dialogs, QWidget *owner) {
                   dialogs.ask_yes_no_cancel(owner, u"Tolvane"_s, u"변경사항을 저장하시겠습니까?"_s);
               })
            << u"Tolvane"_s << u"변경사항을 저장하시겠습니까?"_s
            << QStringList{u"아니요(&N)"_s, u"예(&Y)"_s, u"취소"_s} << QStringList() << QStringList();
        QTest::newRow("yes/no question")
            << std::function([](Dialogs &dialogs, QWidget *owner) {
                   dialogs.ask_yes_no(owner, u"Tolvane"_s, u"질문"_s);
               })
            << u"Tolvane"_s << u"질문"_s << QStringList{u"아니요(&N)"_s, u"예(&Y)"_s} << QStringList()
            << QStringList();
        QTest::newRow("error message")
            << std::function([](Dialogs &dialogs, QWidget *owner) {
                   dialogs.error(owner, u"Tolvane"_s, u"저장 실패:\n이유"_s);
               })
            << u"Tolvane"_s << u"저장 실패:\n이유"_s << QStringList{u"확인"_s} << QStringList()
            << QStringList();
        // No title is passed to the file dialogs, so here the title is under test as well. The
        // message is empty because shown_by() fills it for message boxes only.
        QTest::newRow("open dialog")
            << std::function([](Dialogs &dialogs, QWidget *owner) {
                   dialogs.open_file_name(owner, {{u"Markdown"_s, u"*.md *.markdown *.txt"_s}});
               })
            << u"열기"_s << QString() << QStringList{u"열기(&O)"_s, u"취소"_s} << FILE_LABELS << FILE_COLUMNS;
        QTest::newRow("save dialog")
            << std::function([](Dialogs &dialogs, QWidget *owner) {
                   dialogs.save_file_name(owner, {{u"Markdown"_s, u"*.md"_s}}, u".md"_s, QString());
               })
            << u"다른 이름으로 저장"_s << QString() << QStringList{u"저장(&S)"_s, u"취소"_s} << FILE_LABELS
            << FILE_COLUMNS;
    }

    void standard_dialogs_read_korean()
    {
        QFETCH(std::function<void(Dialogs &, QWidget *)>, ask);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, columns);

        QtDialogs dialogs;
        QWidget owner;
        // The dialog is always rejected, so what `ask` returns does not matter; only the texts are
        // compared.
        const ShownDialog shown = shown_by([&] { ask(dialogs, &owner); });
        QCOMPARE(shown.title, title);
        QCOMPARE(shown.message, message);
        QCOMPARE(shown.buttons, buttons);
        QCOMPARE(shown.labels, labels);
        QCOMPARE(shown.columns, columns);
    }

    void file_lists_show_sizes_and_dates_in_korean()
    {
        QTemporaryDir files;
        QVERIFY(files.isValid());
        const QString path = files.filePath(u"문서.md"_s);
        // 2500 bytes is large enough to need a unit: 2500 / 1024 is about 2.44, so both the number
        // and its unit are formatted.
        QVERIFY(write_bytes(path, QByteArray(2500, 'a')));
        // An afternoon time, so that the short format has to contain the Korean word for PM,
        // checked at the end.
        const QDateTime modified(QDate(2026, 12, 21), QTime(15, 30));
        QFile file(path);
        // The time can only be set on an open file. ReadWrite keeps the content, where WriteOnly
        // alone would cut the file to 0 bytes and spoil the size check. Nothing is written after
        // this, as that would change the time again.
        QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(modified, QFileDevice::FileModificationTime));
        file.close();

        QString size;
        QString date;
        // As in shown_by(), the timer must be queued before open_file_name() blocks.
        QTimer::singleShot(0, qApp, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The dialog's model reads the folder in the background, so the row may not exist yet.
            // qWaitFor() keeps events running and looks again until the file appears or 10 seconds
            // have passed.
            dialog->setDirectory(files.path());
            const QTreeView *list = dialog->findChild<QTreeView *>();
            (void)QTest::qWaitFor([&] {
                const QModelIndex folder = list->rootIndex();
                for (int row = 0; row < list->model()->rowCount(folder); ++row) {
                    const QModelIndex name = list->model()->index(row, 0, folder);
                    if (name.data().toString() == u"문서.md"_s) {
                        size = name.siblingAtColumn(1).data().toString();
                        date = name.siblingAtColumn(3).data().toString();
                        return true;
                    }
                }
                return false;
            }, 10000);
            // Reached after a timeout too; without it open_file_name() would never return. Size
            // and date are then still empty and the comparisons below fail.
            dialog->reject();
        });
        QtDialogs dialogs;
        QWidget owner;
        dialogs.open_file_name(&owner, {{u"Markdown"_s, u"*.md"_s}});

        const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
        QCOMPARE(date, korean.toString(modified, QLocale::ShortFormat));
        // Checks the expected form itself: two equal strings would prove little if neither of them
        // held Korean.
        QVERIFY2(date.contains(u"오후"_s), qPrintable(date));
        QCOMPARE(size, korean.formattedDataSize(2500));
    }

    void editing_area_context_menu_reads_korean()
    {
        auto *window = new EditorWindow(context);
        // createStandardContextMenu() hands the menu to the caller, hence the unique_ptr.
        std::unique_ptr<QMenu> menu(window->editing_area()->createStandardContextMenu());
        QStringList labels;
        for (const QAction *action : menu->actions()) {
            // Separators have no label. Qt may append the shortcut after a tab, and section()
            // keeps only what stands before it; a text without a tab comes through whole.
            if (!action->isSeparator())
                labels << action->text().section(u'\t', 0, 0);
        }
        QCOMPARE(labels, (QStringList{u"실행 취소(&U)"_s, u"다시 실행(&R)"_s, u"잘라내기(&T)"_s, u"복사(&C)"_s,
                                      u"붙여넣기(&P)"_s, u"삭제"_s, u"모두 선택"_s}));
    }

    void file_types_named_in_korean()
    {
        // This name comes from the MIME database, which carries its own translations and picks one
        // by the default locale, not from Qt's message catalogs.
        QCOMPARE(QMimeDatabase().mimeTypeForName(u"text/markdown"_s).comment(), u"마크다운 문서"_s);
    }

    void window_texts_stay_as_designed()
    {
        // Built with the translators active, so a window text that Qt's catalogs also happen to
        // translate would differ from the earlier snapshot.
        auto *window = new EditorWindow(context);
        QCOMPARE(visible_texts(window), untranslated_window_texts);
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qt_translations.moc"
