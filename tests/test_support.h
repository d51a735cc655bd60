// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/app_context.h"
#include "app/dialogs.h"
#include "app/editor_window.h"
#include "editing/editing_area.h"
#include "file_support.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QQueue>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <source_location>


// Settings every window test starts with: no real home folder, and the Chromium
// sandbox off where it cannot run (as root).
inline void init_window_tests()
{
    QStandardPaths::setTestModeEnabled(true);
    if (running_as_root())
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// Removes every window left open by a test, without asking about its changes, and lets
// the deferred deletion of closed ones run.
inline void close_all_windows()
{
    const QList<EditorWindow *> windows = EditorWindow::instances();
    qDeleteAll(windows);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Settings paths inside a test's temporary folder.
inline SettingsPaths settings_in(const QTemporaryDir &folder)
{
    return settings_paths_in(folder.filePath(QStringLiteral("home")));
}

// A new window once its first refresh has run; the calling test fails when the refresh does
// not arrive.
inline EditorWindow *open_refreshed_window(const AppContext &context,
                                           const std::optional<QString> &initial_file = std::nullopt,
                                           const std::source_location &caller = std::source_location::current())
{
    auto *window = new EditorWindow(context, initial_file);
    QSignalSpy refreshed(window, &EditorWindow::refreshed);
    QTest::qVerify(refreshed.wait(2000), "refreshed.wait(2000)", "the window's first refresh did not arrive",
                   caller.file_name(), int(caller.line()));
    return window;
}

// Whether the window came to have nothing outstanding (EditorWindow::idle) within what a slow
// machine needs: once it has, whatever a test's steps set off has happened.
[[nodiscard]] inline bool settles(const EditorWindow *window, int timeout_ms = 30000)
{
    return QTest::qWaitFor([window] { return window->idle(); }, timeout_ms);
}

// The File menu's recent-files submenu, found by its title.
inline QMenu *recent_files_menu(const EditorWindow *window)
{
    for (QMenu *menu : window->findChildren<QMenu *>()) {
        if (menu->title() == QStringLiteral("최근 파일"))
            return menu;
    }
    return nullptr;
}

// The format the highlighter painted on the character at a document position.
inline QTextCharFormat painted_format(const QTextDocument &document, int position)
{
    const QTextBlock block = document.findBlock(position);
    const int offset = position - block.position();
    QTextCharFormat format;
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (offset >= range.start && offset < range.start + range.length)
            format.merge(range.format);
    }
    return format;
}

// Replaces the whole text as the user would, leaving the document modified.
inline void retype(EditorWindow *window, const QString &text)
{
    window->editing_area()->selectAll();
    window->editing_area()->insertPlainText(text);
    QCoreApplication::processEvents();
}

// Types as the user would, one key at a time, and lets the events of the keys run.
inline void type_text(QWidget *widget, const QString &text)
{
    QTest::keyClicks(widget, text);
    QCoreApplication::processEvents();
}

inline void press_save(EditorWindow *window)
{
    QTest::keyClick(window->editing_area(), Qt::Key_S, Qt::ControlModifier);
}

// A document of a heading and `lines` lines of formatted Hangul: long enough, at a few
// hundred lines, to take more than a few blocks on disk.
inline QString long_text(const QString &label, int lines)
{
    return QStringLiteral("# %1\n\n").arg(label)
           + QStringLiteral("%1 문단: **굵게**, *기울임*, `코드`.\n").arg(label).repeated(lines);
}

inline QString preview_text(EditorWindow *window)
{
    return static_cast<QPlainTextEdit *>(window->preview_pane()->widget())->toPlainText();
}

// Dialogs answered from a script, recording what was shown.
class ScriptedDialogs final : public Dialogs
{
public:
    struct Shown {
        QString kind;
        QString title;
        QString text;
        bool over_visible_owner = false; // the window it belongs to was on screen
    };
    QList<Shown> shown;
    QQueue<Answer> answers;                       // for the questions, in order
    QQueue<qsizetype> choices;                    // for the questions with named buttons
    QList<QStringList> buttons_asked;
    QQueue<std::optional<QString>> chosen_files;  // for the file dialogs, in order
    QList<QList<FileFilter>> filters_asked;
    QStringList suffixes_asked;
    std::function<void()> while_asking; // runs in every question, before it is answered

    void information(QWidget *owner, const QString &title, const QString &text) override { shown.append({QStringLiteral("information"), title, text, owner && owner->isVisible()}); }
    void warning(QWidget *owner, const QString &title, const QString &text) override { shown.append({QStringLiteral("warning"), title, text, owner && owner->isVisible()}); }
    void error(QWidget *owner, const QString &title, const QString &text) override { shown.append({QStringLiteral("error"), title, text, owner && owner->isVisible()}); }
    bool ask_yes_no(QWidget *, const QString &title, const QString &text) override
    {
        shown.append({QStringLiteral("yes/no"), title, text});
        asking();
        return !answers.isEmpty() && answers.dequeue() == Answer::Yes;
    }
    Answer ask_yes_no_cancel(QWidget *, const QString &title, const QString &text) override
    {
        shown.append({QStringLiteral("yes/no/cancel"), title, text});
        asking();
        return answers.isEmpty() ? Answer::Cancel : answers.dequeue();
    }
    qsizetype ask_choice(QWidget *, const QString &title, const QString &text, const QStringList &buttons,
                         qsizetype safe_choice) override
    {
        shown.append({QStringLiteral("choice"), title, text});
        buttons_asked.append(buttons);
        asking();
        return choices.isEmpty() ? safe_choice : choices.dequeue();
    }
    std::optional<QString> open_file_name(QWidget *, const QList<FileFilter> &filters) override
    {
        shown.append({QStringLiteral("open"), {}, {}});
        filters_asked.append(filters);
        return chosen_files.isEmpty() ? std::nullopt : chosen_files.dequeue();
    }
    std::optional<QString> save_file_name(QWidget *, const QList<FileFilter> &filters, const QString &suffix,
                                          const QString &initial_name) override
    {
        shown.append({QStringLiteral("save"), {}, initial_name});
        filters_asked.append(filters);
        suffixes_asked.append(suffix);
        return chosen_files.isEmpty() ? std::nullopt : chosen_files.dequeue();
    }

private:
    void asking()
    {
        if (while_asking)
            while_asking();
    }
};
