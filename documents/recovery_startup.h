// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

struct AppContext;

// The program's first windows: the documents that programs no longer running left unsaved,
// offered back in one question and restored one after another, then the window of the
// command line's document. That one is left out when documents were restored and no
// document was named. `recovery_failure`, when not empty, says why unsaved changes are not
// kept, in the first window's status line.
void open_first_windows(const AppContext &context, const std::optional<QString> &initial_file,
                        const QString &recovery_failure = QString());
