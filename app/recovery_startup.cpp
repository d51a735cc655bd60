// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/recovery_startup.h"

#include "app/app_constants.h"
#include "app/app_context.h"
#include "app/dialogs.h"
#include "app/editor_window.h"
#include "documents/recovery.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQueue>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype RESTORE = 0;

// Opens the windows of the restored documents one after another: the next one only once
// the last has shown its first page, so that many documents never take the memory of all
// their windows' first refreshes at once, and only one entry's text is read at a time.
// Then opens the windows that were asked for after them, and goes.
class LeftoverRestorer final : public QObject
{
    Q_DISABLE_COPY_MOVE(LeftoverRestorer)

public:
    LeftoverRestorer(const AppContext &context, LeftoverEntries leftovers, std::function<void(bool)> then)
        : QObject(QCoreApplication::instance()), _context(context), _leftovers(std::move(leftovers)),
          _waiting(_leftovers.documents()), _then(std::move(then))
    {
    }

    void restore_next()
    {
        while (!_waiting.isEmpty()) {
            const LeftoverEntries::Leftover leftover = _waiting.dequeue();
            const std::optional<RecoveryEntry> entry = LeftoverEntries::read(leftover);
            if (!entry)
                continue; // changed since it was claimed: left as it is
            auto *window = new EditorWindow(_context);
            _restored = true;
            // The old entry goes only once the window holds an entry of its own.
            if (window->restore(*entry))
                LeftoverEntries::discard(leftover);
            _opening = window;
            connect(window, &EditorWindow::refreshed, this, &LeftoverRestorer::on_window_shown);
            connect(window, &QObject::destroyed, this, &LeftoverRestorer::on_window_shown);
            return;
        }
        _leftovers = LeftoverEntries(); // the claim ends with the last document
        _then(_restored);
        deleteLater();
    }

private:
    void on_window_shown()
    {
        if (sender() != _opening && !_opening.isNull())
            return;
        if (_opening)
            disconnect(_opening, nullptr, this, nullptr);
        _opening.clear();
        QTimer::singleShot(0, this, &LeftoverRestorer::restore_next);
    }

    const AppContext &_context;
    LeftoverEntries _leftovers; // holds the claim until every document is restored
    QQueue<LeftoverEntries::Leftover> _waiting;
    std::function<void(bool)> _then;
    QPointer<QObject> _opening; // the window being opened; as a QObject, also while it is destroyed
    bool _restored = false;
};

void open_windows(const AppContext &context, const QStringList &initial_files)
{
    const auto open_the_rest = [&context, initial_files](bool restored) {
        for (const QString &file : initial_files)
            new EditorWindow(context, file);
        if (initial_files.isEmpty() && !restored)
            new EditorWindow(context);
    };
    LeftoverEntries leftovers =
        context.recovery ? LeftoverEntries::claim(context.recovery->folder()) : LeftoverEntries();
    if (leftovers.documents().isEmpty()) {
        open_the_rest(false);
        return;
    }
    const qsizetype choice = context.dialogs->ask_choice(nullptr, APP_TITLE, recovery_question(leftovers.documents()),
                                                         {u"복구"_s, u"버리기"_s}, RESTORE);
    if (choice != RESTORE) {
        for (const LeftoverEntries::Leftover &leftover : leftovers.documents())
            LeftoverEntries::discard(leftover);
        open_the_rest(false);
        return;
    }
    (new LeftoverRestorer(context, std::move(leftovers), open_the_rest))->restore_next();
}

} // namespace

void open_first_windows(const AppContext &context, const QStringList &initial_files,
                        const QString &recovery_failure)
{
    open_windows(context, initial_files);
    if (!recovery_failure.isEmpty() && !EditorWindow::instances().isEmpty())
        EditorWindow::instances().first()->show_notice(
            u"저장하지 않은 변경을 따로 보관하지 못합니다. 복구 폴더 %1: %2"_s.arg(
                shown_in_one_line(recovery_folder(context.settings)), recovery_failure));
}
