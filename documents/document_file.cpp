// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documents/document_file.h"

#include "documents/regular_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr char UTF8_CODEC[] = "UTF-8";
// The Korean Windows code page (Unified Hangul Code). ICU's "CP949" is IBM's variant of it,
// which reads 5C as the won sign and 81 41 as two characters instead of one syllable.
constexpr char CP949_CODEC[] = "windows-949";

// Without ConvertInitialBom the UTF-8 decoder drops a leading byte-order mark. Stateless
// makes a sequence cut off by the end of the bytes an error.
constexpr QStringConverter::Flags STRICT_UTF8 =
    QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless;
constexpr QStringConverter::Flags STRICT_CP949 = QStringConverter::Flag::Stateless;

std::optional<QString> decode_strictly(QByteArrayView bytes, const char *codec,
                                       QStringConverter::Flags flags)
{
    QStringDecoder decoder(codec, flags);
    QString text = decoder(bytes);
    if (!decoder.isValid() || decoder.hasError())
        return std::nullopt;
    return text;
}

bool decodes_cleanly(QByteArrayView bytes, const char *codec, QStringConverter::Flags flags)
{
    return decode_strictly(bytes, codec, flags).has_value();
}

// Offset of the first byte that the codec rejects. A decoder that does not flush keeps an
// error once it has shown one, and shows none for a sequence cut off by the end; so the
// shortest prefix showing an error is found by galloping and bisection, and the bad sequence
// starts at the last whole character before the byte that revealed it.
qsizetype first_invalid_byte(QByteArrayView bytes, const char *codec)
{
    const auto prefix_clean = [&](qsizetype length) {
        return decodes_cleanly(bytes.first(length), codec, QStringConverter::Flag::Default);
    };
    qsizetype clean = 0;
    qsizetype failing = 1; // bytes.size() + 1 stands for "only at the end"
    while (failing <= bytes.size() && prefix_clean(failing)) {
        clean = failing;
        failing = std::min(2 * failing, bytes.size() + 1);
    }
    while (failing - clean > 1) {
        const qsizetype middle = clean + (failing - clean) / 2;
        (prefix_clean(middle) ? clean : failing) = middle;
    }
    qsizetype start = failing - 1;
    while (start > 0
           && !decodes_cleanly(bytes.first(start), codec, QStringConverter::Flag::Stateless))
        --start;
    return start;
}

QString undecodable_description(QByteArrayView bytes)
{
    return u"UTF-8도 CP949도 아닌 바이트가 있습니다 (UTF-8은 바이트 위치 %1, CP949는 바이트 위치 %2)"_s
        .arg(first_invalid_byte(bytes, UTF8_CODEC))
        .arg(first_invalid_byte(bytes, CP949_CODEC));
}

QString with_lf_line_ends(QString text)
{
    return text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
}

constexpr QStringView DOCUMENT_SUFFIXES[] = {u".md", u".markdown", u".txt"};

} // namespace

std::optional<QString> decode_document(const QByteArray &bytes, QString *error)
{
    std::optional<QString> text = decode_strictly(bytes, UTF8_CODEC, STRICT_UTF8);
    if (!text)
        text = decode_strictly(bytes, CP949_CODEC, STRICT_CP949);
    if (!text) {
        if (error)
            *error = undecodable_description(bytes);
        return std::nullopt;
    }
    return with_lf_line_ends(*std::move(text));
}

QByteArray encode_document(QStringView text, QStringView line_separator)
{
    if (line_separator == u"\n")
        return text.toUtf8();
    return text.toString().replace(u'\n', line_separator.toString()).toUtf8();
}

QByteArray content_digest(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256);
}

DocumentRead read_document(const QString &path)
{
    const FileBytes file = read_regular_file(path, MAX_DOCUMENT_BYTES);
    if (!file.bytes)
        return {std::nullopt, undecodable_name_description(path).value_or(file.error), {}};
    DocumentRead read;
    read.text = decode_document(*file.bytes, &read.error);
    read.digest = content_digest(*file.bytes);
    return read;
}

std::optional<QString> write_file_atomically(const QString &path, const QByteArray &bytes)
{
    // QSaveFile refuses a file that may not be written in words of its own, and would wait
    // on a FIFO: the check gives the platform's description, or says what the path names.
    const ReplaceCheck replaced = check_replaceable(path);
    if (replaced.error)
        return replaced.error;
    // The replacement is a new file: it takes on the owner, group and mode of the old one.
    WholeFileWrite also;
    if (replaced.existing) {
        also.before_commit = [&replaced](QSaveFile &file) -> std::optional<QString> {
            if (!keep_ownership(file.handle(), *replaced.existing))
                return qt_error_string();
            return std::nullopt;
        };
    }
    return write_whole_file(path, bytes, also);
}

std::optional<QString> write_document(const QString &path, QStringView text,
                                      QStringView line_separator, QByteArray *digest)
{
    const QByteArray bytes = encode_document(text, line_separator);
    std::optional<QString> error = write_file_atomically(path, bytes);
    if (!error && digest)
        *digest = content_digest(bytes);
    return error;
}

QStringView last_path_component(QStringView path)
{
    return path.sliced(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
}

bool is_document_file_name(QStringView path)
{
    const QStringView name = last_path_component(path);
    return std::any_of(std::begin(DOCUMENT_SUFFIXES), std::end(DOCUMENT_SUFFIXES), [name](QStringView suffix) {
        return name.size() > suffix.size() && name.endsWith(suffix, Qt::CaseInsensitive);
    });
}

QString save_as_proposal(const std::optional<QString> &current_file, const std::optional<QString> &last_document,
                         const QString &home)
{
    if (current_file)
        return QFileInfo(*current_file).absoluteFilePath();
    const QString last_folder = last_document ? QFileInfo(*last_document).absolutePath() : QString();
    const QString folder = !last_folder.isEmpty() && QFileInfo(last_folder).isDir() ? last_folder : home;
    return QDir(folder).filePath(document_name(std::nullopt) + u".md"_s);
}

namespace {

// The embeddings, overrides and isolates, and the marks that set the direction of the
// characters around them.
bool sets_direction(QChar c)
{
    switch (c.direction()) {
    case QChar::DirLRE:
    case QChar::DirRLE:
    case QChar::DirLRO:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
        return true;
    default:
        return c == QChar(0x200E) || c == QChar(0x200F) || c == QChar(0x061C);
    }
}

} // namespace

QString shown_in_one_line(QString text)
{
    for (QChar &c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph || sets_direction(c))
            c = QChar::ReplacementCharacter;
    }
    return text;
}

QString document_name(const std::optional<QString> &path)
{
    return path ? last_path_component(*path).toString() : u"제목 없음"_s;
}
