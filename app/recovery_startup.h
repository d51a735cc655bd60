// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct AppContext;

// The program's first windows: the documents that programs no longer running left unsaved,
// offered back in one question and restored one after another, then a window for each
// document the command line names, in its order (one that cannot be opened is said as Open
// says it), or the welcome document when none is named and none was restored.
// `recovery_failure`, when not empty, says why unsaved changes are not kept, in the first
// window's status line.
void open_first_windows(const AppContext &context, const QStringList &initial_files,
                        const QString &recovery_failure = QString());
