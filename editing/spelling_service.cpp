// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/spelling_service.h"

#include "documents/personal_dictionary.h"

#include <QPointer>
#include <QThread>

// Answers spelling questions from two sources: a set of words held in memory, and a checker that a
// background thread builds from the dictionary files. The thread's finish signal hands the checker
// over on this object's thread, and until then every word is accepted. Adding a word changes the
// set first and the file afterwards, so a failed write has to take the word out again.
SpellingService::SpellingService(const QList<DictionaryFiles> &files, const SettingsPaths &settings,
                                 std::shared_ptr<SettingsChanges> changes, QObject *parent)
    : QObject(parent)
    , _installed(!files.isEmpty())
    , _settings(settings)
    , _personal_file(personal_dictionary_file(settings))
    , _changes(std::move(changes))
    , _personal_words(read_personal_words(_personal_file))
{
    if (!_installed)
        return;
    _loader = QThread::create([this, files] { _loaded = std::make_unique<SpellChecker>(files); });
    _loader->setParent(this);
    // Emitted by the loader's thread, received on this object's.
    connect(_loader, &QThread::finished, this, &SpellingService::on_loaded);
    _loader->start(QThread::LowPriority);
}

SpellingService::~SpellingService()
{
    // The loader writes _loaded through `this`, so the members must not go before the thread ends.
    // _loader is null when no dictionary is installed.
    if (_loader)
        _loader->wait();
}

void SpellingService::on_loaded()
{
    // The loader has finished by now, so _checker is never touched by two threads at once.
    _checker = std::move(_loaded);
    Q_EMIT changed();
}

bool SpellingService::checks(WordScript script) const
{
    return _checker && _checker->checks(script);
}

bool SpellingService::accepts(const QString &word, WordScript script)
{
    return !_checker || _personal_words.contains(word) || _checker->knows(word, script);
}

QStringList SpellingService::suggestions(const QString &word, WordScript script, int most)
{
    return _checker ? _checker->suggestions(word, script, most) : QStringList();
}

void SpellingService::accept_words(const QStringList &words)
{
    for (const QString &word : words)
        _personal_words.insert(word);
}

void SpellingService::add_word(const QString &word, const QObject *context, std::function<void(const QString &)> failed)
{
    // A word already in the set, even one that came through accept_words(), is neither written to
    // the file nor announced.
    if (_personal_words.contains(word))
        return;
    _personal_words.insert(word);
    Q_EMIT changed();
    // The changes may outlive the service and the window that asked (the last ones are made
    // as the program ends).
    _changes->make(_settings, [service = QPointer(this), file = _personal_file, word,
                               context = QPointer(context), failed = std::move(failed)] {
        const std::optional<QString> error = add_personal_word(file, word);
        if (!error)
            return;
        // `file` and `word` are held by value, so the write above works without the service; only
        // undoing the set needs it.
        if (service) {
            service->_personal_words.remove(word);
            Q_EMIT service->changed();
        }
        if (context)
            failed(*error);
    });
}
