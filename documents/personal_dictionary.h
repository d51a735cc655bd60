// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "documents/settings_paths.h"

#include <QSet>
#include <QString>

#include <optional>

// The words the user added to the dictionary: "dictionary.txt" in the settings folder,
// UTF-8, one word a line.
QString personal_dictionary_file(const SettingsPaths &paths);

// The file's words; none when it is missing, unreadable, not a regular file or larger than
// a few megabytes. Lines are trimmed and empty ones passed over.
QSet<QString> read_personal_words(const QString &path);

// Adds the word to the file as it is on disk now (another program may have added words
// since it was read), creating the folder, and replaces the file only once it is written
// whole. Gives the platform's description of a failure. Only for work under the settings lock
// (with_settings_lock), so that two programs adding a word at once keep both.
std::optional<QString> add_personal_word(const QString &path, const QString &word);
