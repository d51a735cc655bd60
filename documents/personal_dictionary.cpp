// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documents/personal_dictionary.h"

#include "documents/document_file.h"
#include "documents/regular_file.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Keeps the user's words in a plain text file, which is read whole, split into trimmed lines, and
// either given out as a set or written back with one line more. Reading and adding both split with
// words_of, so a word counts as already there just when reading would give it.
constexpr qint64 MOST_DICTIONARY_BYTES = 8 * 1024 * 1024;

QStringList words_of(const QByteArray &bytes)
{
    QStringList words;
    for (const QByteArray &line : bytes.split('\n')) {
        const QString word = QString::fromUtf8(line).trimmed();
        if (!word.isEmpty())
            words.append(word);
    }
    return words;
}

} // namespace

QString personal_dictionary_file(const SettingsPaths &paths)
{
    return paths.CONFIG_DIR + u"/dictionary.txt"_s;
}

QSet<QString> read_personal_words(const QString &path)
{
    const FileBytes file = read_regular_file(path, MOST_DICTIONARY_BYTES);
    if (!file.bytes)
        return {};
    const QStringList words = words_of(*file.bytes);
    return {words.cbegin(), words.cend()};
}

std::optional<QString> add_personal_word(const QString &path, const QString &word)
{
    QByteArray bytes;
    if (QFileInfo::exists(path)) {
        const FileBytes file = read_regular_file(path, MOST_DICTIONARY_BYTES);
        // An existing file that cannot be read ends the call: going on with empty bytes would
        // replace all its words by the new one.
        if (!file.bytes)
            return file.error;
        bytes = *file.bytes;
    }
    if (words_of(bytes).contains(word))
        return std::nullopt;
    // Without this, adding "bar" after a last line "foo" that has no line break would make the
    // single word "foobar".
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes.append('\n');
    bytes.append(word.toUtf8()).append('\n');
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return u"폴더를 만들 수 없습니다: "_s + QFileInfo(path).absolutePath();
    return write_file_atomically(path, bytes);
}
