// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/spelling_service.h"

#include "documents/personal_dictionary.h"

#include <QThread>

SpellingService::SpellingService(const QList<DictionaryFiles> &files, const QString &personal_file, QObject *parent)
    : QObject(parent)
    , _installed(!files.isEmpty())
    , _personal_file(personal_file)
    , _personal_words(read_personal_words(personal_file))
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
    if (_loader)
        _loader->wait();
}

void SpellingService::on_loaded()
{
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

std::optional<QString> SpellingService::add_word(const QString &word)
{
    if (std::optional<QString> error = add_personal_word(_personal_file, word))
        return error;
    _personal_words.insert(word);
    Q_EMIT changed();
    return std::nullopt;
}
