// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documents/settings_file.h"

#include "documents/regular_file.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr char RECENT_FILES[] = "recent_files";

// The writer recurses once per level of nesting: far deeper files would exhaust the stack.
constexpr int MAX_NESTING = 512;


// A change reads and writes a few kilobytes: a program that holds the lock for seconds is
// stuck or gone. One that has ended is recognised at once by its process id.
constexpr int STALE_LOCK_MS = 10000;

constexpr int MAX_SHOWN_PATH = 60;
constexpr QStringView ELLIPSIS = u"...";

Settings empty_settings()
{
    return Settings{{RECENT_FILES, Settings::array()}};
}

bool is_strict_utf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

Settings parse_settings(const QByteArray &bytes)
{
    int deepest = 0;
    const auto note_depth = [&deepest](int depth, Settings::parse_event_t, Settings &) {
        deepest = std::max(deepest, depth);
        return true;
    };
    Settings parsed = Settings::parse(bytes.begin(), bytes.end(), note_depth, false);
    if (parsed.is_discarded() || !parsed.is_object() || deepest > MAX_NESTING)
        return empty_settings();
    return parsed;
}

// Where the last `count` code points of `text` begin; a surrogate pair is one code point.
qsizetype start_of_last_code_points(QStringView text, qsizetype count)
{
    qsizetype start = text.size();
    for (; count > 0 && start > 0; --count) {
        --start;
        if (start > 0 && text[start].isLowSurrogate() && text[start - 1].isHighSurrogate())
            --start;
    }
    return start;
}

// At most 60 characters: beyond that, "..." and the last 57.
QString shortened(const QString &text)
{
    if (start_of_last_code_points(text, MAX_SHOWN_PATH) == 0)
        return text;
    return ELLIPSIS
        % QStringView(text).sliced(
            start_of_last_code_points(text, MAX_SHOWN_PATH - ELLIPSIS.size()));
}

} // namespace

SettingsPaths settings_paths_in(const QString &home)
{
    const QString config_dir = QDir(home).filePath(u".tolvane"_s);
    return {config_dir, QDir(config_dir).filePath(u"config.json"_s),
            QDir(config_dir).filePath(u"preferences.json"_s)};
}

Settings load_config(const SettingsPaths &paths)
{
    const FileBytes file = read_regular_file(paths.CONFIG_FILE, MAX_SETTINGS_BYTES);
    // The parser would skip a byte-order mark; the file must not have one.
    if (!file.bytes || file.bytes->startsWith("\xEF\xBB\xBF"))
        return empty_settings();
    // A byte that is not UTF-8 can only stand inside a string: one in another program's
    // member must not take the list with it. It reads as U+FFFD.
    if (!is_strict_utf8(*file.bytes))
        return parse_settings(QString::fromUtf8(*file.bytes).toUtf8());
    return parse_settings(*file.bytes);
}

bool with_settings_lock(const SettingsPaths &paths, const std::function<void()> &work)
{
    if (!QDir().mkpath(paths.CONFIG_DIR))
        return false;
    QLockFile lock(paths.CONFIG_FILE + u".lock"_s);
    lock.setStaleLockTime(STALE_LOCK_MS);
    if (!lock.tryLock(0))
        return false;
    work();
    return true;
}

Settings apply_config_change(const SettingsPaths &paths, const std::function<bool(Settings &)> &change,
                             QStringView line_separator)
{
    Settings settings = load_config(paths);
    if (change(settings))
        save_config(settings, paths, line_separator);
    return settings;
}

std::optional<Settings> change_config(const SettingsPaths &paths,
                                      const std::function<bool(Settings &)> &change,
                                      QStringView line_separator)
{
    std::optional<Settings> changed;
    with_settings_lock(paths, [&] { changed = apply_config_change(paths, change, line_separator); });
    return changed;
}

SettingsChanges::SettingsChanges(QObject *parent)
    : QObject(parent)
{
    _retry.setInterval(RETRY_MS);
    connect(&_retry, &QTimer::timeout, this, &SettingsChanges::_make_waiting);
}

SettingsChanges::~SettingsChanges()
{
    _try_waiting();
}

void SettingsChanges::make(const SettingsPaths &paths, std::function<void()> work)
{
    if (_waiting.isEmpty() && with_settings_lock(paths, work))
        return;
    _waiting.append({paths, std::move(work)});
    _retry.start();
}

bool SettingsChanges::_try_waiting()
{
    while (!_waiting.isEmpty() && with_settings_lock(_waiting.first().first, _waiting.first().second))
        _waiting.removeFirst();
    return _waiting.isEmpty();
}

void SettingsChanges::_make_waiting()
{
    if (!_try_waiting())
        return;
    _retry.stop();
    Q_EMIT made_late();
}

bool save_config(const Settings &settings, const SettingsPaths &paths,
                 QStringView line_separator)
{
    // Never written past what load_config reads: the next start would lose the whole file.
    const QByteArray bytes = format_settings(settings, line_separator);
    return bytes.size() <= MAX_SETTINGS_BYTES && QDir().mkpath(paths.CONFIG_DIR)
        && !write_file_atomically(paths.CONFIG_FILE, bytes);
}

QByteArray format_settings(const Settings &settings, QStringView line_separator)
{
    // The library's layout with an indentation of two is the file's: the escapes \" \\ \b \f
    // \n \r \t, lower-case \u00xx for the other control characters, everything else as UTF-8.
    // Strings never hold a raw LF there, so every LF is a line break of the layout.
    QByteArray text = QByteArray::fromStdString(
        settings.dump(2, ' ', false, Settings::error_handler_t::replace));
    if (line_separator != u"\n")
        text.replace('\n', line_separator.toUtf8());
    return text;
}

QStringList recent_files(const Settings &settings)
{
    QStringList paths;
    const auto member = settings.find(RECENT_FILES);
    if (member == settings.end() || !member->is_array())
        return paths;
    for (const Settings &entry : *member) {
        if (paths.size() == MAX_RECENT)
            break;
        if (entry.is_string())
            paths.append(QString::fromStdString(entry.get_ref<const std::string &>()));
    }
    return paths;
}

void set_recent_files(Settings &settings, const QStringList &paths)
{
    if (!settings.is_object())
        settings = Settings::object();
    Settings entries = Settings::array();
    for (const QString &path : paths)
        entries.push_back(path.toStdString());
    settings[RECENT_FILES] = std::move(entries);
}

QStringList with_recent_path(QStringList list, const QString &absolute_path)
{
    list.removeOne(absolute_path);
    list.prepend(absolute_path);
    if (list.size() > MAX_RECENT)
        list.resize(MAX_RECENT);
    return list;
}

QString absolute_document_path(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

QString recent_entry_label(int number, const QString &path)
{
    return QString::number(number) % u". " % shortened(shown_in_one_line(QFileInfo(path).fileName())) % u"   ["
        % shortened(shown_in_one_line(path)) % u']';
}
