// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "editing/spelling_words.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class Hunspell;

// A Hunspell dictionary: its affix file and its word list, and whether it is the Korean one.
struct DictionaryFiles {
    QString affix;
    QString words;
    bool korean = false;
};

// The dictionaries that come with the system or are put in `user_folder` ("ko_KR" and
// "en_US" from `system_folders`, any other pair of .aff and .dic from `user_folder`),
// each as long as both of its files are there.
QList<DictionaryFiles> find_dictionaries(const QStringList &system_folders, const QString &user_folder);
// Where Debian and most other systems install Hunspell's dictionaries.
QStringList system_dictionary_folders();

// Hunspell's judgement of words: Hangul words by the Korean dictionary, words in Latin
// letters by the others (the Korean one takes any Latin word). Each dictionary is given
// words in its own encoding (the affix file's SET line); a word that cannot be written in it
// is not that dictionary's. Answers are remembered, which makes a text's repeated words
// cheap. Not thread-safe: build it anywhere, then use it from one thread.
class SpellChecker final
{
public:
    // Dictionaries that cannot be read are left out.
    explicit SpellChecker(const QList<DictionaryFiles> &files);
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    // Whether any dictionary judges words of this script.
    bool checks(WordScript script) const;
    bool has_dictionaries() const { return !_dictionaries.empty(); }
    // True also for a word of a script that no dictionary judges.
    bool knows(const QString &word, WordScript script);
    // The dictionaries' own suggestions, best first, without repetitions.
    QStringList suggestions(const QString &word, WordScript script, int most);

private:
    struct Dictionary {
        std::unique_ptr<Hunspell> hunspell;
        QByteArray encoding; // empty for UTF-8
        bool korean;
    };

    bool judges(const Dictionary &dictionary, WordScript script) const;
    bool ask(const QString &word, WordScript script) const;

    std::vector<Dictionary> _dictionaries;
    QHash<QString, bool> _known[2]; // by script
};
