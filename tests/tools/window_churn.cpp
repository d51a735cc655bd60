// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Opens many editor windows on a large document, types in each in turn and closes them in
// random order, the last close ending the event loop as it ends the program:
//   window_churn <windows at once> <rounds> <document bytes> [seed]
// Every round opens and closes its windows inside one run of the event loop. Exits with 0
// when every round ended with status 0, no window left and every typed text in its window;
// otherwise says what went wrong on the error output and exits with 1. After each round it
// writes the memory the heap holds, so that rounds can be compared.
#include "test_support.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// A document of at least `bytes` bytes in UTF-8.
QByteArray large_document(qsizetype bytes)
{
    QByteArray text;
    for (int section = 1; text.size() < bytes; ++section)
        text += u"## 절 %1\n\n**굵게**, *기울임*, `코드`와 [링크](https://example.org) 가 있는 문단.\n\n"
                u"- 항목 하나\n- 항목 둘\n\n> 인용문\n\n"_s.arg(section).toUtf8();
    return text;
}

bool fail(const char *reason)
{
    std::fprintf(stderr, "window_churn: %s\n", reason);
    return false;
}

// One round: the windows open on the document, each takes a few keys in turn, twice over,
// and each closes by its shortcut, its changes given up, in an order drawn at random.
class Round final : public QObject
{
public:
    Round(AppContext &context, ScriptedDialogs &dialogs, const QString &document, int windows,
          QRandomGenerator &random)
        : _context(context), _dialogs(dialogs), _document(document), _count(windows), _random(random)
    {
    }

    void run()
    {
        for (int i = 0; i < _count; ++i)
            _windows.append(new EditorWindow(_context, _document));
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < _count; ++i)
                QTest::keyClicks(_windows[i]->editing_area(), u"w%1 "_s.arg(i));
            _refreshed = QTest::qWaitFor([this] { return std::none_of(_windows.cbegin(), _windows.cend(), refresh_pending); },
                                         60000)
                && _refreshed;
        }
        _typed_ok = std::all_of(_windows.cbegin(), _windows.cend(), [this](const QPointer<EditorWindow> &w) {
            const int i = int(_windows.indexOf(w));
            return w && w->editing_area()->text().startsWith(u"w%1 w%1 ## 절 1"_s.arg(i));
        });
        QList<QPointer<EditorWindow>> order = _windows;
        std::shuffle(order.begin(), order.end(), _random);
        for (const QPointer<EditorWindow> &window : order) {
            _dialogs.answers.enqueue(Dialogs::Answer::No);
            QTest::keyClick(window->editing_area(), Qt::Key_W, Qt::ControlModifier);
        }
    }

    bool typed_ok() const { return _typed_ok; }
    bool refreshed() const { return _refreshed; }

    bool all_gone() const
    {
        return std::none_of(_windows.cbegin(), _windows.cend(), [](const QPointer<EditorWindow> &w) { return w; });
    }

private:
    static bool refresh_pending(const QPointer<EditorWindow> &window) { return window->refresh_pending(); }

    AppContext &_context;
    ScriptedDialogs &_dialogs;
    QString _document;
    int _count;
    QRandomGenerator &_random;
    QList<QPointer<EditorWindow>> _windows;
    bool _typed_ok = false;
    bool _refreshed = true;
};

double heap_in_use_mb()
{
    return double(mallinfo2().uordblks) / (1024 * 1024);
}

} // namespace

int main(int argc, char *argv[])
{
    init_window_tests();
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 4) {
        std::fputs("usage: window_churn <windows at once> <rounds> <document bytes> [seed]\n", stderr);
        return 1;
    }
    const int windows = arguments[1].toInt();
    const int rounds = arguments[2].toInt();
    QRandomGenerator random(arguments.size() > 4 ? arguments[4].toUInt() : QRandomGenerator::global()->generate());

    QTemporaryDir folder;
    const QString document = folder.filePath(u"large.md"_s);
    if (!folder.isValid() || !write_bytes(document, large_document(arguments[3].toLongLong()))) {
        fail("cannot write the document");
        return 1;
    }
    ScriptedDialogs dialogs;
    AppContext context;
    context.dialogs = &dialogs;
    context.settings = settings_in(folder);

    bool ok = true;
    for (int round = 1; round <= rounds && ok; ++round) {
        Round churn(context, dialogs, document, windows, random);
        QTimer::singleShot(0, &churn, &Round::run);
        const int status = QApplication::exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ok = (status == 0 || fail("the event loop ended with a failure"))
            && (churn.refreshed() || fail("a window's refresh never came"))
            && (churn.typed_ok() || fail("a window lost what was typed into it"))
            && ((EditorWindow::instances().isEmpty() && churn.all_gone()) || fail("a window outlived its close"))
            && (dialogs.answers.isEmpty() || fail("a close asked no question"));
        dialogs.shown.clear();
        std::fprintf(stderr, "round %d: %d windows opened and closed, heap in use %.1f MB\n", round, windows,
                     heap_in_use_mb());
    }
    return ok ? 0 : 1;
}
