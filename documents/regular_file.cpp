// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documents/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

QString too_large(qint64 size, qint64 max_bytes)
{
    return u"파일이 너무 큽니다: %1. 열 수 있는 파일은 %2까지입니다"_s.arg(described_size(size),
                                                                     described_size(max_bytes));
}

#ifdef Q_OS_UNIX
QString kind_of(mode_t mode)
{
    if (S_ISDIR(mode))
        return u"폴더"_s;
    if (S_ISFIFO(mode))
        return u"이름 있는 파이프(FIFO)"_s;
    if (S_ISCHR(mode))
        return u"문자 장치"_s;
    if (S_ISBLK(mode))
        return u"블록 장치"_s;
    if (S_ISSOCK(mode))
        return u"소켓"_s;
    return u"알 수 없는 종류의 파일"_s;
}

QString not_regular(mode_t mode)
{
    return u"일반 파일이 아니라 %1입니다"_s.arg(kind_of(mode));
}

// Closes the descriptor when it goes out of scope.
class Descriptor final
{
    Q_DISABLE_COPY_MOVE(Descriptor)

public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    int get() const { return _fd; }

private:
    int _fd;
};

// Whether the folder holds an entry whose name on disk is not UTF-8 and reads as `name` when
// decoded as the command line and dropped URLs are. Qt's own listings leave such entries out.
bool holds_undecodable_name(const QString &folder, const QString &name)
{
    DIR *entries = ::opendir(QFile::encodeName(folder).constData());
    if (!entries)
        return false;
    bool found = false;
    while (const dirent *entry = ::readdir(entries)) {
        const QByteArray raw(entry->d_name);
        if (QFile::decodeName(raw) == name && QFile::encodeName(name) != raw) {
            found = true;
            break;
        }
    }
    ::closedir(entries);
    return found;
}

// Reads at most `head_bytes` of a regular file of at most `max_bytes`.
FileBytes read_regular(const QString &path, qint64 head_bytes, qint64 max_bytes, Links links)
{
    const QByteArray native = QFile::encodeName(path);
    // Looked at before opening: opening a device can have effects of its own. The look and
    // the open are two steps, so the open does not wait for a FIFO's writer, and what was
    // opened is looked at again.
    struct stat status {};
    const int looked = links == Links::Follow ? ::stat(native.constData(), &status)
                                              : ::lstat(native.constData(), &status);
    if (looked != 0)
        return {std::nullopt, qt_error_string(errno)};
    if (!S_ISREG(status.st_mode))
        return {std::nullopt, not_regular(status.st_mode)};
    const int no_follow = links == Links::Refuse ? O_NOFOLLOW : 0;
    const Descriptor file(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | no_follow));
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0)
        return {std::nullopt, qt_error_string(errno)};
    if (!S_ISREG(status.st_mode))
        return {std::nullopt, not_regular(status.st_mode)};
    if (status.st_size > max_bytes)
        return {std::nullopt, too_large(status.st_size, max_bytes)};

    // The size is a hint: a file that grows while it is read, or one that tells no size (as
    // those of /proc), is read on up to one byte past the limit.
    const qint64 readable = head_bytes < max_bytes ? head_bytes : max_bytes + 1;
    QByteArray bytes(qsizetype(std::min<qint64>(status.st_size + 1, readable)), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < readable) {
        if (filled == bytes.size())
            bytes.resize(qsizetype(std::min<qint64>(2 * bytes.size() + 4096, readable)));
        const ssize_t count = ::read(file.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return {std::nullopt, qt_error_string(errno)};
        if (count == 0)
            break;
        filled += count;
    }
    if (filled > max_bytes)
        return {std::nullopt, too_large(filled, max_bytes)};
    bytes.truncate(filled);
    return {std::move(bytes), QString()};
}
#endif

} // namespace

#ifdef Q_OS_UNIX

FileBytes read_regular_file(const QString &path, qint64 max_bytes, Links links)
{
    return read_regular(path, max_bytes, max_bytes, links);
}

FileBytes read_file_head(const QString &path, qint64 head_bytes, qint64 max_bytes, Links links)
{
    return read_regular(path, head_bytes, max_bytes, links);
}

std::optional<EntryStatus> entry_status(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return EntryStatus{S_ISREG(status.st_mode), qint64(status.st_size),
                       QDateTime::fromSecsSinceEpoch(status.st_mtim.tv_sec, Qt::UTC)};
}

std::optional<QString> make_private_folder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat looked {};
    if (::lstat(native.constData(), &looked) == 0) {
        if (S_ISLNK(looked.st_mode))
            return u"심볼릭 링크입니다"_s;
        if (!S_ISDIR(looked.st_mode))
            return u"폴더가 아닙니다"_s;
    } else if (!QDir().mkpath(path)) {
        return qt_error_string(errno);
    }
    // Looked at again through the descriptor: a link put in the folder's place since is not
    // followed, and what is looked at is what is changed.
    const Descriptor folder(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0)
        return errno == ELOOP || errno == ENOTDIR ? u"폴더가 아닙니다"_s : qt_error_string(errno);
    struct stat status {};
    if (::fstat(folder.get(), &status) != 0)
        return qt_error_string(errno);
    if (status.st_uid != ::geteuid())
        return u"다른 사용자의 폴더입니다"_s;
    if ((status.st_mode & 07777) != S_IRWXU && ::fchmod(folder.get(), S_IRWXU) != 0)
        return qt_error_string(errno);
    return std::nullopt;
}

ReplaceCheck check_replaceable(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::stat(native.constData(), &status) != 0) {
        if (errno == ENOENT)
            return {};
        return {qt_error_string(errno), std::nullopt};
    }
    if (!S_ISREG(status.st_mode))
        return {not_regular(status.st_mode), std::nullopt};
    if (!(status.st_mode & S_IWUSR))
        return {qt_error_string(EACCES), std::nullopt};
    // The platform's own answer for this user, without truncating anything; non-blocking in
    // case a FIFO took the file's place since the look.
    const Descriptor probe(::open(native.constData(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC));
    if (probe.get() < 0)
        return {qt_error_string(errno), std::nullopt};
    return {std::nullopt, FileOwnership{status.st_uid, status.st_gid, status.st_mode & 07777}};
}

bool keep_ownership(int handle, const FileOwnership &ownership)
{
    // Ownership first: changing it clears the set-id bits, which the mode then brings back.
    if (::fchown(handle, ownership.owner, ownership.group) != 0)
        (void)::fchown(handle, uid_t(-1), ownership.group);
    return ::fchmod(handle, ownership.mode) == 0;
}

#else
// Elsewhere only regular files and folders have names a dialog can give.
FileBytes read_file_head(const QString &path, qint64 head_bytes, qint64 max_bytes, Links links)
{
    const QFileInfo info(path);
    if (links == Links::Refuse && info.isSymLink())
        return {std::nullopt, u"심볼릭 링크입니다"_s};
    if (info.exists() && !info.isFile())
        return {std::nullopt, u"일반 파일이 아니라 폴더입니다"_s};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, file.errorString()};
    if (file.size() > max_bytes)
        return {std::nullopt, too_large(file.size(), max_bytes)};
    QByteArray bytes = file.read(head_bytes < max_bytes ? head_bytes : max_bytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, file.errorString()};
    if (bytes.size() > max_bytes)
        return {std::nullopt, too_large(bytes.size(), max_bytes)};
    return {std::move(bytes), QString()};
}

FileBytes read_regular_file(const QString &path, qint64 max_bytes, Links links)
{
    return read_file_head(path, max_bytes, max_bytes, links);
}

std::optional<EntryStatus> entry_status(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    return EntryStatus{info.isFile() && !info.isSymLink(), info.size(), info.lastModified().toUTC()};
}

std::optional<QString> make_private_folder(const QString &path)
{
    if (QFileInfo(path).isSymLink())
        return u"심볼릭 링크입니다"_s;
    if (!QDir().mkpath(path))
        return u"폴더를 만들 수 없습니다"_s;
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return u"폴더의 권한을 바꿀 수 없습니다"_s;
    return std::nullopt;
}

ReplaceCheck check_replaceable(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (!info.isFile())
        return {u"일반 파일이 아니라 폴더입니다"_s, std::nullopt};
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
        return {probe.errorString(), std::nullopt};
    return {std::nullopt, FileOwnership{}};
}

bool keep_ownership(int, const FileOwnership &)
{
    return true; // the replacement takes the folder's permissions
}
#endif

std::optional<QString> write_whole_file(const QString &path, QByteArrayView bytes, const WholeFileWrite &also)
{
    // Unbuffered, and the rest written again after a short write: QSaveFile takes a short
    // write, or a failure of its final flush, for success and commits a truncated file. The
    // second attempt fails with the platform's reason (disk full, file too large).
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || (also.permissions && !file.setPermissions(*also.permissions)))
        return file.errorString();
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.data() + written, bytes.size() - written);
        if (count <= 0)
            return file.errorString();
        written += count;
    }
    if (also.before_commit) {
        if (std::optional<QString> error = also.before_commit(file))
            return error;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> undecodable_name_description(const QString &path)
{
#ifdef Q_OS_UNIX
    if (!path.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    const QStringList names = QFileInfo(path).absoluteFilePath().split(u'/', Qt::SkipEmptyParts);
    QString folder = u"/"_s;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        const QString here = QDir(folder).filePath(name);
        if (QFileInfo::exists(here)) {
            folder = here;
            continue;
        }
        if (!name.contains(QChar::ReplacementCharacter) || !holds_undecodable_name(folder, name))
            return std::nullopt;
        return u"%1 이름 \"%2\"에 UTF-8이 아닌 바이트가 있어(�로 보이는 곳) 이 이름으로는 찾을 수 "
               u"없습니다. 이름을 UTF-8로 바꾼 뒤 다시 여십시오"_s
            .arg(i + 1 == names.size() ? u"파일"_s : u"폴더"_s, name);
    }
#else
    Q_UNUSED(path); // names are UTF-16 there: every one has a string
#endif
    return std::nullopt;
}

QString described_size(qint64 bytes)
{
    return u"%1바이트(%2)"_s.arg(QLocale(QLocale::English).toString(bytes),
                               QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat));
}
