// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading the settings file from any bytes, adding a path, writing it and reading it back.
// Input: the file's bytes.
#include "fuzz/fuzz_support.h"

#include "documents/settings_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString ADDED_PATH = u"/문서/추가된 문서.md"_s;

std::unique_ptr<QTemporaryDir> home;
SettingsPaths paths;

Settings without_recent_files(Settings settings)
{
    settings.erase("recent_files");
    return settings;
}

QByteArray file_bytes()
{
    QFile file(paths.CONFIG_FILE);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    home = std::make_unique<QTemporaryDir>();
    paths = settings_paths_in(home->path());
    require(QDir().mkpath(paths.CONFIG_DIR), "the settings folder can be made");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QFile file(paths.CONFIG_FILE);
    require(file.open(QIODevice::WriteOnly) && file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size),
            "the input can be put in the settings file");
    file.close();

    const Settings read = load_config(paths);
    require(read.is_object(), "the settings read as an object");
    Settings changed = read;
    set_recent_files(changed, with_recent_path(recent_files(read), ADDED_PATH));
    require(save_config(changed, paths), "the settings can be written back");

    const Settings read_back = load_config(paths);
    require(read_back == changed, "the settings read back as they were written");
    require(without_recent_files(read_back) == without_recent_files(read), "the other members survive, in order");
    const QStringList listed = recent_files(read_back);
    require(!listed.isEmpty() && listed.first() == ADDED_PATH && listed.size() <= MAX_RECENT,
            "the added path heads a list of at most ten");
    require(file_bytes() == format_settings(read_back), "writing what was read gives the same file");
    return 0;
}
