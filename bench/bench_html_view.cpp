// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program as a user starts it, with the HTML view: opens the document given on the
// command line and reports as one JSON object how long opening, the first refresh and the
// view's loading took, the same after one-character edits, and the peak memory of the
// program with all its processes (the Qt WebEngine helper processes among them). One
// document per run, so that each peak is that document's own.
#include "app/app_context.h"
#include "app/editor_window.h"
#include "bench/window_support.h"
#include "documents/settings_paths.h"
#include "editing/editing_area.h"
#include "rendering/html_view_module.h"
#include "rendering/markdown.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int EDITS = 10;

// The value in KiB of a "Name:   123 kB" line of a /proc status file.
qint64 kib_field(const QByteArray &status, const QByteArray &name)
{
    for (const QByteArray &line : status.split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

QByteArray read_proc(qint64 pid, const char *file)
{
    QFile proc(u"/proc/%1/%2"_s.arg(pid).arg(QLatin1StringView(file)));
    return proc.open(QIODevice::ReadOnly) ? proc.readAll() : QByteArray();
}

// This process and every process below it, found through the parent of each process.
QList<qint64> process_tree()
{
    QHash<qint64, qint64> parent_of;
    for (const QString &entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, the last ')' ends it.
        const QByteArray stat = read_proc(pid, "stat");
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parent_of.insert(pid, fields[1].toLongLong());
    }
    QList<qint64> tree{QCoreApplication::applicationPid()};
    for (qsizetype i = 0; i < tree.size(); ++i) {
        for (auto process = parent_of.cbegin(); process != parent_of.cend(); ++process) {
            if (process.value() == tree[i])
                tree.append(process.key());
        }
    }
    return tree;
}

// Peak resident memory of each process summed (shared pages count once per process: an upper
// bound of the peak of the whole), and the proportional set size of each, summed, now.
QJsonObject memory_of_process_tree()
{
    qint64 peak_kib = 0;
    qint64 pss_kib = 0;
    const QList<qint64> tree = process_tree();
    for (const qint64 pid : tree) {
        peak_kib += kib_field(read_proc(pid, "status"), "VmHWM:");
        pss_kib += kib_field(read_proc(pid, "smaps_rollup"), "Pss:");
    }
    return {
        {u"processes"_s, tree.size()},
        {u"peak_rss_sum_mib"_s, double(peak_kib) / 1024},
        {u"pss_sum_mib"_s, double(pss_kib) / 1024},
        {u"main_process_peak_rss_mib"_s, double(kib_field(read_proc(tree.first(), "status"), "VmHWM:")) / 1024},
    };
}

// Waits until the HTML view has loaded the page it was last given (the loads it gave up for
// a newer page end unsuccessfully); gives the wait in ns.
qint64 wait_for_load(QWebEngineView *view)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QObject::connect(view, &QWebEngineView::loadFinished, &loop, [&loop](bool loaded) {
        if (loaded)
            loop.quit();
    });
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
    loop.exec();
    return clock.nsecsElapsed();
}

QJsonObject measure(const AppContext &context, const QString &path)
{
    QElapsedTimer clock;
    clock.start();
    auto window = std::make_unique<EditorWindow>(context, path);
    RefreshClock refreshes(window.get());
    const double open_ms = milliseconds(clock.nsecsElapsed());
    auto *view = static_cast<QWebEngineView *>(window->preview_pane()->widget());
    const double first_refresh_ms = milliseconds(refreshes.wait_for_refresh());
    const double first_load_ms = milliseconds(wait_for_load(view));

    EditingArea *editor = window->editing_area();
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(int(editor->text().indexOf(u' ', editor->document()->characterCount() / 2)));
    editor->setTextCursor(cursor);
    // Each edit's page replaces the one still loading, as when a user types on; the view's
    // loading is timed for the last one.
    Statistics refresh;
    Statistics parser;
    for (int edit = 0; edit < EDITS; ++edit) {
        QTest::keyClick(editor, Qt::Key_X);
        refresh.add(milliseconds(refreshes.wait_for_refresh()));
        parser.add(milliseconds(md4c_parse_alone(editor->text().toUtf8())));
    }
    const double last_load_ms = milliseconds(wait_for_load(view));
    QJsonObject result = memory_of_process_tree();
    result.insert(u"document"_s, QFileInfo(path).fileName());
    result.insert(u"bytes"_s, QFileInfo(path).size());
    result.insert(u"characters"_s, editor->document()->characterCount() - 1);
    result.insert(u"open_ms"_s, open_ms);
    result.insert(u"first_refresh_ms"_s, first_refresh_ms);
    result.insert(u"first_view_load_ms"_s, first_load_ms);
    result.insert(u"edit_refresh_median_ms"_s, refresh.median());
    result.insert(u"edit_refresh_max_ms"_s, refresh.max());
    result.insert(u"md4c_alone_median_ms"_s, parser.median());
    result.insert(u"last_edit_view_load_ms"_s, last_load_ms);
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: bench_html_view DOCUMENT\n", stderr);
        return 2;
    }
    if (!load_markdown_parser())
        return 1;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    prepare_html_view_environment();
    QApplication application(argc, argv);
    QTemporaryDir home;
    DecliningDialogs dialogs;
    AppContext context;
    context.dialogs = &dialogs;
    context.settings = settings_paths_in(home.path());
    QString reason;
    context.create_html_view = load_html_view_module(&reason);
    context.HAS_HTML_VIEW = context.create_html_view != nullptr;
    if (!context.HAS_HTML_VIEW) {
        std::fprintf(stderr, "no HTML view: %s\n", qPrintable(reason));
        return 1;
    }
    const QJsonObject result = measure(context, QString::fromLocal8Bit(argv[1]));
    std::puts(QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    return 0;
}
