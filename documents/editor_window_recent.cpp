// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recent-files list: kept in the settings file, shown in every window's submenu.
#include "app/editor_window.h"

#include "app/app_constants.h"
#include "app/command_table.h"
#include "app/dialogs.h"
#include "documents/settings_file.h"

#include <QFileInfo>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

// A symbolic link counts by its target; a folder or a missing path does not count.
bool names_a_file(const QString &path)
{
    return QFileInfo(path).isFile();
}

QStringList existing_files(const QStringList &paths)
{
    QStringList kept;
    for (const QString &path : paths) {
        if (names_a_file(path))
            kept << path;
    }
    return kept;
}

} // namespace

// Made now, or once another program lets the settings lock go: every menu is then rebuilt.
void EditorWindow::_change_recent_files(const std::function<bool(Settings &)> &change)
{
    const SettingsPaths paths = _context.settings;
    _context.settings_changes->make(paths, [paths, change] { apply_config_change(paths, change); });
}

void EditorWindow::_add_to_recent(const QString &path)
{
    const QString absolute = absolute_document_path(path);
    _change_recent_files([absolute](Settings &settings) {
        set_recent_files(settings, with_recent_path(recent_files(settings), absolute));
        return true;
    });
    _refresh_every_recent_menu();
}

void EditorWindow::_refresh_every_recent_menu()
{
    // Each window reads the settings file again, so a change made through one window shows in the
    // submenus of all.
    for (EditorWindow *window : std::as_const(_instances))
        window->_refresh_recent_menu();
}

void EditorWindow::_refresh_recent_menu()
{
    recent_menu->clear();
    const QStringList listed = recent_files(load_config(_context.settings));
    QStringList kept = existing_files(listed);
    // Dropping entries is a change like any other: made to the file as it stands under the lock.
    if (kept.size() != listed.size()) {
        _change_recent_files([](Settings &settings) {
            const QStringList current = recent_files(settings);
            const QStringList existing = existing_files(current);
            set_recent_files(settings, existing);
            return existing.size() != current.size();
        });
    }

    if (kept.isEmpty()) {
        recent_menu->addAction(u"(없음)"_s)->setEnabled(false);
        return;
    }
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const QString path = kept.at(i);
        QAction *entry = recent_menu->addAction(literal_menu_text(recent_entry_label(int(i) + 1, path)));
        // Queued: opening rebuilds this very menu, which must not happen inside its signal.
        connect(entry, &QAction::triggered, this, [this, path] { _open_recent(path); }, Qt::QueuedConnection);
    }
    recent_menu->addSeparator();
    QAction *clear = recent_menu->addAction(u"최근 목록 지우기"_s);
    connect(clear, &QAction::triggered, this, &EditorWindow::_clear_recent, Qt::QueuedConnection);
}

void EditorWindow::_open_recent(const QString &path)
{
    if (!names_a_file(path)) {
        _context.dialogs->warning(this, APP_TITLE, u"파일이 없습니다:\n"_s + path);
        _change_recent_files([path](Settings &settings) {
            QStringList remaining = recent_files(settings);
            remaining.removeAll(path);
            set_recent_files(settings, remaining);
            return true;
        });
        _refresh_every_recent_menu();
        return;
    }
    if (!_confirm_discard())
        return;
    _load_file(path);
}

void EditorWindow::_clear_recent()
{
    _change_recent_files([](Settings &settings) {
        set_recent_files(settings, {});
        return true;
    });
    _refresh_every_recent_menu();
}
