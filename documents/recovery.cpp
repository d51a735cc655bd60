// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documents/recovery.h"

#include "documents/document_file.h"
#include "documents/recovery_writer.h"
#include "documents/regular_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Keeps the text of unsaved documents in files of a private folder and finds those that an ended
// program left behind. A session holds a lock file while it lives and names its entries after it;
// claim() groups the files by that name and takes only the groups whose lock it can get. An entry
// is a format line, one line of JSON and the text as UTF-8, so claim() can list documents from the
// head of each file, and read() decodes a whole one later. Entries that cannot be decoded give
// nothing rather than partial data.
constexpr QByteArrayView FORMAT_LINE = "Tolvane recovery 1\n";
// An entry holds the document's text, which other users of the machine must not be able to read.
constexpr QFileDevice::Permissions OWNER_ONLY = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QString LOCK_SUFFIX = u".lock"_s;
const QString ENTRY_SUFFIX = u".recovery"_s;

// "changed" is written for every entry because decode_header refuses one without it; an untitled
// document has no "path", and one without a known file version has neither "size" nor "modified".
QJsonObject header_of(const RecoveryEntry &entry)
{
    QJsonObject header{{u"changed"_s, entry.changed.toMSecsSinceEpoch()}};
    if (entry.path)
        header.insert(u"path"_s, *entry.path);
    if (entry.version) {
        header.insert(u"size"_s, entry.version->size);
        header.insert(u"modified"_s, entry.version->modified.toMSecsSinceEpoch());
    }
    return header;
}

// A size without a time, or a time without a size, counts as no version: half of one could not be
// compared with a file's.
std::optional<FileVersion> version_in(const QJsonObject &header)
{
    if (!header.contains(u"size"_s) || !header.contains(u"modified"_s))
        return std::nullopt;
    // The time comes back in UTC. It still equals the local time it was made from, since QDateTime
    // compares moments and not their time zones.
    return FileVersion{header.value(u"size"_s).toInteger(),
                       QDateTime::fromMSecsSinceEpoch(header.value(u"modified"_s).toInteger(), Qt::UTC)};
}

std::optional<QString> strict_utf8(QByteArrayView bytes)
{
    // A byte-order mark at the start of the text is a character of the document.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    // One invalid sequence refuses the whole text; otherwise replacement characters would stand
    // unnoticed in a restored document.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The program a file belongs to: an entry "<program>-<n>.recovery", a lock "<program>.lock".
QString program_of(const QFileInfo &file)
{
    const QString name = file.fileName();
    if (name.endsWith(LOCK_SUFFIX))
        return name.chopped(LOCK_SUFFIX.size());
    // The session's name has a hyphen of its own, so the last one is looked for:
    // "4120-0a1b2c3d-2.recovery" gives "4120-0a1b2c3d", as does "4120-0a1b2c3d.lock". A name
    // without a hyphen is kept whole and forms a group of its own.
    return name.left(name.lastIndexOf(u'-'));
}

// A lock file holds a process id and a few names: one far larger, or of another kind, is
// not a lock, and QLockFile would read it whole, or wait on it, to find out.
constexpr qint64 MAX_LOCK_BYTES = 4096;

bool looks_like_a_lock(const QString &file)
{
    const std::optional<EntryStatus> status = entry_status(file);
    // A file that gives no status passes, so that entries whose lock file is gone can still be
    // claimed; tryLock then creates the lock.
    return !status || (status->regular_file && status->size <= MAX_LOCK_BYTES);
}

// The format line and the header: the entry without its text, and where the text begins.
std::optional<std::pair<RecoveryEntry, qsizetype>> decode_header(QByteArrayView bytes)
{
    if (!bytes.startsWith(FORMAT_LINE))
        return std::nullopt;
    // The search starts after the format line, which ends in a line break itself. Compact JSON
    // escapes line breaks within strings, so the next one ends the header even if the path
    // contains one.
    const qsizetype header_end = bytes.indexOf('\n', FORMAT_LINE.size());
    if (header_end < 0)
        return std::nullopt;
    const QJsonDocument header = QJsonDocument::fromJson(
        bytes.sliced(FORMAT_LINE.size(), header_end - FORMAT_LINE.size()).toByteArray());
    if (!header.isObject() || !header.object().value(u"changed"_s).isDouble())
        return std::nullopt;
    const QJsonObject fields = header.object();
    RecoveryEntry entry;
    if (fields.value(u"path"_s).isString())
        entry.path = fields.value(u"path"_s).toString();
    entry.version = version_in(fields);
    entry.changed = QDateTime::fromMSecsSinceEpoch(fields.value(u"changed"_s).toInteger(), Qt::UTC);
    // The text begins just after the header's line break: with the 19 bytes of the format line and
    // the header {"changed":5} of 13, the break is at 32 and the text at 33.
    return std::pair(std::move(entry), header_end + 1);
}

// Goes by the file's own modification time, as its header gave none. A recent file, or one without
// a status, is left in place.
void remove_if_long_unreadable(const QString &file)
{
    const std::optional<EntryStatus> status = entry_status(file);
    const QDateTime oldest_kept =
        QDateTime::currentDateTimeUtc().addDays(-LeftoverEntries::UNREADABLE_ENTRY_DAYS);
    if (status && status->modified < oldest_kept)
        QFile::remove(file);
}

} // namespace

QString recovery_folder(const SettingsPaths &paths)
{
    return QDir(paths.CONFIG_DIR).filePath(u"recovery"_s);
}

QByteArray encode_recovery_entry(const RecoveryEntry &entry)
{
    return FORMAT_LINE.toByteArray() + QJsonDocument(header_of(entry)).toJson(QJsonDocument::Compact) + '\n'
        + entry.text.toUtf8();
}

std::optional<RecoveryEntry> decode_recovery_entry(const QByteArray &bytes)
{
    std::optional<std::pair<RecoveryEntry, qsizetype>> header = decode_header(bytes);
    if (!header)
        return std::nullopt;
    std::optional<QString> text = strict_utf8(QByteArrayView(bytes).sliced(header->second));
    if (!text)
        return std::nullopt;
    header->first.text = *std::move(text);
    return std::move(header->first);
}

std::optional<RecoveryEntry> read_recovery_entry(const QString &file)
{
    const FileBytes read = read_regular_file(file, MAX_RECOVERY_ENTRY_BYTES, Links::Refuse);
    if (!read.bytes)
        return std::nullopt;
    return decode_recovery_entry(*read.bytes);
}

// The entry's text is only the beginning of the document, enough to tell it by. It must not be
// restored or written back as the document: read_recovery_entry gives the whole.
std::optional<RecoveryEntry> read_recovery_header(const QString &file)
{
    const FileBytes head = read_file_head(file, MAX_RECOVERY_HEADER_BYTES, MAX_RECOVERY_ENTRY_BYTES, Links::Refuse);
    if (!head.bytes)
        return std::nullopt;
    std::optional<std::pair<RecoveryEntry, qsizetype>> header = decode_header(*head.bytes);
    if (!header)
        return std::nullopt;
    // A character cut at the head's end reads as U+FFFD: this is only the text's beginning.
    header->first.text = QString::fromUtf8(QByteArrayView(*head.bytes).sliced(header->second));
    return std::move(header->first);
}

// Gives nothing on success and a description on failure, so callers test for the absence of a
// value.
std::optional<QString> write_recovery_entry(const QString &file, const RecoveryEntry &entry)
{
    const QByteArray bytes = encode_recovery_entry(entry);
    return write_whole_file(file, bytes, {.permissions = OWNER_ONLY, .before_commit = {}});
}

std::unique_ptr<RecoverySession> RecoverySession::start(const QString &folder, QString *failure, EntryWrite write)
{
    if (const std::optional<QString> refusal = make_private_folder(folder)) {
        if (failure)
            *failure = *refusal;
        return nullptr;
    }
    // Process ids are used again, so the random part, padded to eight hexadecimal digits, keeps a
    // new session from meeting the files of an ended one with the same id.
    const QString name = u"%1-%2"_s.arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
    std::unique_ptr<RecoverySession> session(new RecoverySession(folder, name, std::move(write)));
    // Tried once without waiting. The session then holds the lock for as long as it lives, which
    // keeps another program's claim() away from its entries.
    if (!session->_lock.tryLock(0)) {
        if (failure)
            *failure = u"잠금 파일을 만들 수 없습니다"_s;
        return nullptr;
    }
    return session;
}

RecoverySession::RecoverySession(const QString &folder, const QString &name, EntryWrite write)
    : _folder(folder), _name(name), _lock(QDir(folder).filePath(name + LOCK_SUFFIX)),
      _writer(std::make_unique<RecoveryWriter>(std::move(write)))
{
}

// Destroying _writer needs the full type of RecoveryWriter, which this file includes.
RecoverySession::~RecoverySession() = default;

// Only makes up a name, creating no file; the counter goes up with each call, so a session does
// not give the same name twice.
QString RecoverySession::new_entry_file()
{
    return QDir(_folder).filePath(u"%1-%2"_s.arg(_name).arg(++_entries) + ENTRY_SUFFIX);
}

LeftoverEntries LeftoverEntries::claim(const QString &folder)
{
    const QDir dir(folder);
    QHash<QString, QStringList> entries_by_program;
    // Every kind of file is listed, links and FIFOs too: each is looked at without being
    // followed or opened for waiting.
    const QDir::Filters every_file = QDir::Files | QDir::System | QDir::Hidden;
    for (const QFileInfo &file : dir.entryInfoList({u"*"_s + LOCK_SUFFIX, u"*"_s + ENTRY_SUFFIX}, every_file)) {
        // The group is made for a lock file too, so a lock left without entries is also taken
        // over, and its file goes when the lock is released.
        QStringList &entries = entries_by_program[program_of(file)];
        if (file.fileName().endsWith(ENTRY_SUFFIX))
            entries << file.filePath();
    }

    LeftoverEntries leftovers;
    for (auto program = entries_by_program.cbegin(); program != entries_by_program.cend(); ++program) {
        const QString lock_file = dir.filePath(program.key() + LOCK_SUFFIX);
        if (!looks_like_a_lock(lock_file))
            continue;
        auto lock = std::make_unique<QLockFile>(lock_file);
        // Only a lock whose program has ended is taken over, however old it is.
        lock->setStaleLockTime(0);
        // A program that still runs holds its lock: its entries are in use and must be neither
        // offered nor removed.
        if (!lock->tryLock(0))
            continue;
        for (const QString &file : program.value()) {
            if (std::optional<RecoveryEntry> entry = read_recovery_header(file))
                leftovers._documents.append({file, *std::move(entry)});
            else
                remove_if_long_unreadable(file);
        }
        // Kept along with the documents, so that another program started meanwhile cannot offer or
        // discard the same entries.
        leftovers._locks.push_back(std::move(lock));
    }
    // The document changed longest ago comes first.
    std::stable_sort(leftovers._documents.begin(), leftovers._documents.end(),
                     [](const Leftover &a, const Leftover &b) { return a.entry.changed < b.entry.changed; });
    return leftovers;
}

std::optional<RecoveryEntry> LeftoverEntries::read(const Leftover &leftover)
{
    return read_recovery_entry(leftover.file);
}

void LeftoverEntries::discard(const Leftover &leftover)
{
    QFile::remove(leftover.file);
}

// Lengths are in UTF-16 units: a line of 40 is given whole, a longer one is cut to 40, or 39, and
// an ellipsis added. Blank lines are passed over, and a text of nothing else gets the fixed
// wording at the end.
QString first_line_of(QStringView text)
{
    constexpr qsizetype LONGEST = 40;
    for (QStringView line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (line.size() <= LONGEST)
            return line.toString();
        // Never between the two halves of a character beyond the basic plane.
        const qsizetype cut = line[LONGEST - 1].isHighSurrogate() ? LONGEST - 1 : LONGEST;
        return line.first(cut) + u"…"_s;
    }
    return u"(빈 문서)"_s;
}

QString recovery_question(const QList<LeftoverEntries::Leftover> &documents)
{
    QString list;
    for (const LeftoverEntries::Leftover &document : documents) {
        // Both values go into one arg() call, which fills the places in a single pass: a "%2" in a
        // document's name stays as it is.
        list += u"- %1 (마지막 변경: %2)"_s.arg(shown_in_one_line(document_name(document.entry.path)),
                                            document.entry.changed.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s));
        // Untitled documents all go by one name: their first lines tell them apart.
        if (!document.entry.path)
            list += u" — "_s + shown_in_one_line(first_line_of(document.entry.text));
        list += u'\n';
    }
    return u"프로그램이 예기치 않게 종료되어 저장하지 않은 문서가 남아 있습니다:\n\n"_s + list
        + u"\n복구하면 문서마다 창이 열립니다. 버리면 이 내용은 지워집니다."_s;
}
