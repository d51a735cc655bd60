// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/spell_checker.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <hunspell.hxx>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Remembered answers are dropped once there are this many: a text of a few megabytes has
// far fewer different words.
constexpr qsizetype MOST_REMEMBERED = 200'000;

// Hunspell's names for encodings, in the forms Qt knows ("ISO8859-1" is "ISO-8859-1").
QByteArray qt_encoding_name(QByteArray name)
{
    // Both the test below and is_utf8 compare in upper case, so the name is trimmed and raised
    // first: "iso8859-15" becomes "ISO8859-15", and the hyphen put in at index 3 makes it
    // "ISO-8859-15".
    name = name.trimmed().toUpper();
    if (name.startsWith("ISO8859"))
        name.insert(3, '-');
    if (name == "MICROSOFT-CP1251")
        return "windows-1251";
    return name;
}

// A missing name counts as UTF-8. The constructor then stores an empty encoding, which is what
// encoded and decoded test for.
bool is_utf8(const QByteArray &name)
{
    return name.isEmpty() || name == "UTF-8" || name == "UTF8";
}

// The word's bytes in the dictionary's encoding, or nullopt when it cannot be written there
// without loss; an empty encoding means UTF-8, which needs no such test.
std::optional<std::string> encoded(const QString &word, const QByteArray &encoding)
{
    if (encoding.isEmpty())
        return word.toStdString();
    QStringEncoder encoder(encoding.constData());
    const QByteArray bytes = encoder.encode(word);
    // An encoder without the character writes a stand-in: no word of this dictionary.
    if (encoder.hasError() || QStringDecoder(encoding.constData()).decode(bytes) != word)
        return std::nullopt;
    return bytes.toStdString();
}

QString decoded(const std::string &word, const QByteArray &encoding)
{
    const QByteArray bytes = QByteArray::fromStdString(word);
    if (encoding.isEmpty())
        return QString::fromUtf8(bytes);
    return QStringDecoder(encoding.constData()).decode(bytes);
}

// Typed text may hold Hangul as separate jamo; the dictionaries hold composed syllables.
QString composed(const QString &word)
{
    // One jamo in this range is enough to compose the whole word: U+1112 U+1161 U+11AB becomes the
    // single syllable U+D55C. Without any, the word is returned as it came.
    for (QChar c : word) {
        if (c.unicode() >= 0x1100 && c.unicode() <= 0x11FF)
            return word.normalized(QString::NormalizationForm_C);
    }
    return word;
}

} // namespace

QStringList system_dictionary_folders()
{
    return {u"/usr/share/hunspell"_s, u"/usr/local/share/hunspell"_s, u"/usr/share/myspell"_s};
}

QList<DictionaryFiles> find_dictionaries(const QStringList &system_folders, const QString &user_folder)
{
    QList<DictionaryFiles> found;
    // Hunspell needs both files, so a lone .aff or .dic gives nothing. Whether the pair is Korean
    // is read from its name alone.
    const auto pair_in = [](const QString &folder, const QString &name) -> std::optional<DictionaryFiles> {
        const QString affix = folder + u'/' + name + u".aff"_s;
        const QString words = folder + u'/' + name + u".dic"_s;
        if (!QFileInfo(affix).isFile() || !QFileInfo(words).isFile())
            return std::nullopt;
        return DictionaryFiles{affix, words, name.startsWith(u"ko"_s)};
    };
    // The names are the outer loop, so Korean comes before English whatever folder holds it. For
    // each name the first folder with a complete pair wins, which makes the order of
    // system_folders their priority.
    for (const QString &name : {u"ko_KR"_s, u"en_US"_s}) {
        for (const QString &folder : system_folders) {
            if (const auto files = pair_in(folder, name)) {
                found.append(*files);
                break;
            }
        }
    }
    // QDir takes an empty path for the working directory, hence the test. A pair here is added
    // even if the system has one of the same name; then both judge words.
    if (!user_folder.isEmpty()) {
        const QStringList affixes = QDir(user_folder).entryList({u"*.aff"_s}, QDir::Files, QDir::Name);
        for (const QString &affix : affixes) {
            if (const auto files = pair_in(user_folder, QFileInfo(affix).completeBaseName()))
                found.append(*files);
        }
    }
    return found;
}

SpellChecker::SpellChecker(const QList<DictionaryFiles> &files)
{
    for (const DictionaryFiles &file : files) {
        const QByteArray affix = QFile::encodeName(file.affix);
        const QByteArray words = QFile::encodeName(file.words);
        auto hunspell = std::make_unique<Hunspell>(affix.constData(), words.constData());
        // Hunspell gives no error: a dictionary it could not read knows no word at all.
        const QByteArray encoding = qt_encoding_name(QByteArray::fromStdString(hunspell->get_dict_encoding()));
        // Without a Qt converter for its encoding no word could be handed to the dictionary, so it
        // is left out altogether.
        if (!is_utf8(encoding) && !QStringEncoder(encoding.constData()).isValid())
            continue;
        Dictionary dictionary{std::move(hunspell), is_utf8(encoding) ? QByteArray() : encoding, file.korean};
        _dictionaries.push_back(std::move(dictionary));
    }
}

// Defined here because the header only declares Hunspell, and unique_ptr needs the complete type
// to delete it.
SpellChecker::~SpellChecker() = default;

bool SpellChecker::judges(const Dictionary &dictionary, WordScript script) const
{
    // Two truth values are compared: a Korean dictionary goes with Hangul, any other with every
    // script that is not Hangul.
    return dictionary.korean == (script == WordScript::Hangul);
}

bool SpellChecker::checks(WordScript script) const
{
    for (const Dictionary &dictionary : _dictionaries) {
        if (judges(dictionary, script))
            return true;
    }
    return false;
}

bool SpellChecker::knows(const QString &word, WordScript script)
{
    // One table for each script, indexed by the enum's value, which must therefore stay 0 or 1.
    // Answers need no invalidation, as the dictionaries are set in the constructor only.
    QHash<QString, bool> &known = _known[int(script)];
    if (const auto answer = known.constFind(word); answer != known.cend())
        return *answer;
    // The table is emptied before the insertion, so it never holds more than MOST_REMEMBERED
    // words.
    if (known.size() >= MOST_REMEMBERED)
        known.clear();
    const bool answer = ask(word, script);
    known.insert(word, answer);
    return answer;
}

// One accepting dictionary is enough. If none judges the script the word passes: with only an
// English dictionary, every Hangul word is accepted.
bool SpellChecker::ask(const QString &word, WordScript script) const
{
    bool judged = false;
    const QString text = composed(word);
    for (const Dictionary &dictionary : _dictionaries) {
        if (!judges(dictionary, script))
            continue;
        // Set before the encoding is tried: a word that cannot be written in the dictionary's
        // encoding still counts as judged, and is unknown unless another dictionary accepts it.
        judged = true;
        const std::optional<std::string> bytes = encoded(text, dictionary.encoding);
        if (bytes && dictionary.hunspell->spell(*bytes))
            return true;
    }
    return !judged;
}

QStringList SpellChecker::suggestions(const QString &word, WordScript script, int most)
{
    QStringList list;
    const QString text = composed(word);
    for (const Dictionary &dictionary : _dictionaries) {
        if (!judges(dictionary, script))
            continue;
        const std::optional<std::string> bytes = encoded(text, dictionary.encoding);
        if (!bytes)
            continue;
        // Dictionaries are asked in list order and each keeps its own ranking, so with `most` at
        // 5, five suggestions from the first leave no room for the second's.
        for (const std::string &suggestion : dictionary.hunspell->suggest(*bytes)) {
            const QString decoded_suggestion = decoded(suggestion, dictionary.encoding);
            if (!decoded_suggestion.isEmpty() && !list.contains(decoded_suggestion))
                list.append(decoded_suggestion);
        }
    }
    // Only ever shortened: resize() on a shorter list would fill it up with empty strings.
    if (list.size() > most)
        list.resize(most);
    return list;
}
