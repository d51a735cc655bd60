// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the benchmark documents as UTF-8 files, for the reference measurements in Python.
#include "bench/markdown_corpus.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: bench_documents FOLDER\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(u"."_s))
        return 1;
    for (const qsizetype size : {SMALL_DOCUMENT, MEDIUM_DOCUMENT, LARGE_DOCUMENT}) {
        QFile file(folder.filePath(u"document-%1.md"_s.arg(size)));
        if (!file.open(QIODevice::WriteOnly) || file.write(generate_markdown(size).toUtf8()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
