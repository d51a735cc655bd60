// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "documents/settings_file.h"
#include "documents/settings_paths.h"
#include "editing/spell_checker.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

class QThread;

// The spelling dictionaries of the program, shared by every window, with the words the user
// added (kept in the personal dictionary of the settings folder). The Hunspell dictionaries are read on a thread of their
// own, since the Korean one takes half a second of processor time; until they are in, no
// word is judged.
class SpellingService final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpellingService)

public:
    // The personal dictionary is changed through `changes` (the program's, or ones of its own),
    // under the settings lock and never waiting for it.
    SpellingService(const QList<DictionaryFiles> &files, const SettingsPaths &settings,
                    std::shared_ptr<SettingsChanges> changes = std::make_shared<SettingsChanges>(),
                    QObject *parent = nullptr);
    ~SpellingService() override;

    // Whether there is a dictionary to read (known at once) and whether they have been read.
    bool installed() const { return _installed; }
    bool ready() const { return _checker != nullptr; }
    // Whether words of the script are judged at all.
    bool checks(WordScript script) const;
    // The user's own words are right, and so is every word until the dictionaries are read.
    bool accepts(const QString &word, WordScript script);
    QStringList suggestions(const QString &word, WordScript script, int most);
    // Words right in every text that no dictionary holds, such as the program's name.
    void accept_words(const QStringList &words);
    // Accepts the word at once and adds it to the user's dictionary file as soon as the settings
    // lock is had, re-reading the file in the same step so that no other program's word is
    // lost. When the write fails the word is no longer accepted, and `failed` is told the
    // platform's description, unless `context` is gone by then.
    void add_word(const QString &word, const QObject *context, std::function<void(const QString &)> failed);

Q_SIGNALS:
    // The answers may differ from before: the dictionaries were read, or a word was added.
    void changed();

private:
    void on_loaded();

    const bool _installed;
    const SettingsPaths _settings;
    const QString _personal_file;
    const std::shared_ptr<SettingsChanges> _changes;
    QSet<QString> _personal_words; // with the accepted ones
    QThread *_loader = nullptr;
    std::unique_ptr<SpellChecker> _loaded; // written by the loader, taken once it has finished
    std::unique_ptr<SpellChecker> _checker;
};
