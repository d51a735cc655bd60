// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The question answered by named buttons, as the real dialogs show it: whatever its length,
// it stays on the screen with its buttons in reach.
#include "app/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Runs `act` on the question once it is on screen.
void when_shown(const std::function<void(QDialog *)> &act)
{
    // The timer has to be queued before ask_choice is called, because that call blocks. The
    // callback then runs inside the dialog's own event loop, where the dialog is the active modal
    // widget. `act` is captured by copy since when_shown returns before the timer fires. With no
    // modal QDialog up, `act` is not called at all.
    QTimer::singleShot(0, qApp, [act] {
        if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            act(box);
    });
}

QPushButton *button_of(QDialog *box, const QString &label)
{
    for (QPushButton *button : box->findChildren<QPushButton *>()) {
        if (button->text() == label)
            return button;
    }
    return nullptr;
}

} // namespace

class TestChoiceQuestion final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void the_question_fits_the_screen_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("two lines") << 2;
        QTest::newRow("a hundred documents") << 100;
        QTest::newRow("a thousand documents") << 1000;
    }

    void the_question_fits_the_screen()
    {
        QFETCH(int, lines);
        QString text = u"프로그램이 예기치 않게 종료되어 저장하지 않은 문서가 남아 있습니다:\n\n"_s;
        for (int i = 0; i < lines; ++i)
            text += u"- 문서 %1.md (마지막 변경: 2027-01-02 09:00)\n"_s.arg(i + 1);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QRect shown;
        QString shown_text;
        when_shown([&](QDialog *box) {
            // The frame geometry counts the title bar and borders too, so a frame that reaches
            // past the screen fails the check below even if its contents would fit.
            shown = box->frameGeometry();
            shown_text = box->findChild<QScrollArea *>()->widget()->property("text").toString();
            button_of(box, u"버리기"_s)->click();
        });
        QtDialogs dialogs;
        // The expected 1 is the index of 버리기, while the safe choice passed in is 0. A dialog that
        // was merely dismissed would give 0, so the result proves that the button could be
        // clicked.
        QCOMPARE(dialogs.ask_choice(nullptr, u"Tolvane"_s, text, {u"복구"_s, u"버리기"_s}, 0), 1);
        QVERIFY2(shown.height() <= screen.height() && shown.width() <= screen.width(),
                 qPrintable(u"%1x%2 on %3x%4"_s.arg(shown.width()).arg(shown.height()).arg(screen.width())
                                .arg(screen.height())));
        QCOMPARE(shown_text, text);
    }

    void escape_gives_the_safe_choice_data()
    {
        QTest::addColumn<qsizetype>("safe_choice");
        // The value is cast because the column was declared as qsizetype; a plain int would not
        // match it and QTest would stop at the row.
        QTest::newRow("the first button") << qsizetype(0);
        QTest::newRow("the second button") << qsizetype(1);
    }

    void escape_gives_the_safe_choice()
    {
        QFETCH(qsizetype, safe_choice);
        when_shown([](QDialog *box) { QTest::keyClick(box, Qt::Key_Escape); });
        QtDialogs dialogs;
        // Both indexes get a turn as the safe choice, so an Escape that gave a fixed answer would
        // fail one of the two rows.
        QCOMPARE(dialogs.ask_choice(nullptr, u"Tolvane"_s, u"질문"_s, {u"복구"_s, u"버리기"_s}, safe_choice),
                 safe_choice);
    }

    void a_name_with_markup_shows_as_written()
    {
        // Read as rich text, this would lose its tags and turn the entity into a bare ampersand,
        // so both the text and the label's format are checked.
        const QString text = u"- <b>굵은</b> &amp; 문서.md"_s;
        QString shown_text;
        when_shown([&shown_text](QDialog *box) {
            shown_text = box->findChild<QScrollArea *>()->widget()->property("text").toString();
            QCOMPARE(static_cast<QLabel *>(box->findChild<QScrollArea *>()->widget())->textFormat(), Qt::PlainText);
            box->reject();
        });
        QtDialogs dialogs;
        QCOMPARE(dialogs.ask_choice(nullptr, u"Tolvane"_s, text, {u"복구"_s, u"버리기"_s}, 1), 1);
        QCOMPARE(shown_text, text);
    }
};

// The class is declared in a source file, so the moc output included below is what supplies its
// meta-object and lets QTest find the slots.
QTEST_MAIN(TestChoiceQuestion)
#include "tst_choice_question.moc"
