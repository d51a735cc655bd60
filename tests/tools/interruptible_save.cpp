// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Saves a large document the way the editor does, so that a test can kill it at any moment:
//   interruptible_save <path> <megabytes> <label>
// It builds a text of that size in UTF-8 whose every line names the label, writes "writing" and
// a line break on its output once the text is ready, then saves it. Exits with 0 when the file
// was written, 1 with the reason on the error output when it was not.
#include "documents/document_file.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// A text whose UTF-8 form is `megabytes` long, or up to a thousand lines longer.
QString large_text(qsizetype megabytes, const QString &label)
{
    QString block;
    for (int line = 0; line < 1000; ++line)
        block += u"%1 줄 — %2: 본문 텍스트 **굵게** `코드`\n"_s.arg(line).arg(label);
    const qsizetype block_bytes = block.toUtf8().size();
    return block.repeated((megabytes * 1024 * 1024 + block_bytes - 1) / block_bytes);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fputs("usage: interruptible_save <path> <megabytes> <label>\n", stderr);
        return 1;
    }
    const QString text = large_text(arguments[2].toLongLong(), arguments[3]);
    std::fputs("writing\n", stdout);
    std::fflush(stdout);
    if (const std::optional<QString> error = write_document(arguments[1], text)) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 1;
    }
    return 0;
}
