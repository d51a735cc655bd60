// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// The line separator that files are written with; texts in memory always use LF.
#ifdef Q_OS_WIN
inline constexpr QStringView LINE_SEPARATOR = u"\r\n";
#else
inline constexpr QStringView LINE_SEPARATOR = u"\n";
#endif

// The last component of a path: slash and backslash both separate components.
QStringView last_path_component(QStringView path);

// Whether a file's name says it is a document: Markdown or text (.md, .markdown, .txt, in any
// letter case), as the open dialog's first filter has it.
bool is_document_file_name(QStringView path);

// The path Save As starts from: the document's own, absolute; for an untitled document
// "제목 없음.md" in the folder of the document opened or saved last, while that folder is
// there, or else in `home`.
QString save_as_proposal(const std::optional<QString> &current_file, const std::optional<QString> &last_document,
                         const QString &home);

// The name a document goes by in titles: the last component of its path, or "제목 없음"
// for an untitled document.
QString document_name(const std::optional<QString> &path);

// The text as one line that reads in its own order: control characters, line and paragraph
// separators, and the characters that change the direction of the text after them (which
// would show a name reversed, or what follows it) each shown as U+FFFD. For names in titles,
// menus and questions; the name itself is kept as it is.
QString shown_in_one_line(QString text);

// The text of a document file: the bytes as strict UTF-8, or as strict CP949 when they are
// not UTF-8, with CR LF and lone CR turned into LF. A UTF-8 byte-order mark stays in the text
// as U+FEFF. Gives nothing, and the reason in `error`, when the bytes are neither.
std::optional<QString> decode_document(const QByteArray &bytes, QString *error);

// The bytes of a document file: the text as UTF-8 with every LF written as `line_separator`.
// Nothing is added or dropped; an empty text gives no bytes.
QByteArray encode_document(QStringView text, QStringView line_separator = LINE_SEPARATOR);

// The largest document file that is opened. With the program under Xvfb, the program and
// its preview's renderer together took at most 2.7 GB for 10 MB of Markdown and 4.6 GB for
// 20 MB; 50 MB passed 7 GB and kept growing, and a gigabyte crashed the text document.
inline constexpr qint64 MAX_DOCUMENT_BYTES = qint64(20) * 1024 * 1024;

// What tells two contents of a document file apart when their sizes and modification times
// agree (a rewrite within one tick of the file system's clock): BLAKE2b-256, 25 ms for 20 MB.
QByteArray content_digest(QByteArrayView bytes);

struct DocumentRead {
    std::optional<QString> text;
    QString error;
    QByteArray digest; // content_digest of the bytes, when they were read
};

// Reads and decodes the whole file. Only a regular file of at most MAX_DOCUMENT_BYTES is read;
// the error says what else the path names, or is the platform's description or the decoding's.
DocumentRead read_document(const QString &path);

// Replaces the file's content with `bytes` only once all of them are written, so a failed
// write leaves the previous file whole. A symbolic link is written through to its target;
// the replacement keeps the file's owner, group and mode; anything but a regular file, and a
// file that may not be written or whose owner may not write it, is refused, not replaced. Gives the platform's
// description of a failure, or nothing on success.
std::optional<QString> write_file_atomically(const QString &path, const QByteArray &bytes);

// Writes the text as a document file; gives the platform's description of a failure. On
// success `digest`, when given, is the content_digest of the bytes written.
std::optional<QString> write_document(const QString &path, QStringView text,
                                      QStringView line_separator = LINE_SEPARATOR, QByteArray *digest = nullptr);
