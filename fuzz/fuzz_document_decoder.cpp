// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading a document file from any bytes, and writing its text back. Input: the file's bytes.
#include "fuzz/fuzz_support.h"

#include "documents/document_file.h"
#include "editing/editing_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = input_of(data, size).toByteArray();
    QString error;
    const std::optional<QString> text = decode_document(bytes, &error);
    if (!text) {
        require(!error.isEmpty(), "an undecodable file is described");
        require(!QByteArrayView(bytes).isValidUtf8(), "valid UTF-8 always decodes");
        return 0;
    }
    require(!text->contains(u'\r'), "every line end is read as LF");
    // The editing area's document ends a block at each of these and reads each block break
    // back as U+2029; every other character it keeps.
    QString editing = to_editing_text(*text);
    for (const char16_t block_break : {u'\r', char16_t(QChar::ParagraphSeparator), char16_t(0xFDD0), char16_t(0xFDD1)})
        require(!editing.contains(QChar(block_break)), "only LF ends a block in the editing area");
    require(from_editing_text(editing.replace(u'\n', QChar::ParagraphSeparator)) == *text,
            "the editing area gives back every character read, U+2028 and U+2029 among them");
    for (const QStringView separator : {QStringView(u"\n"), QStringView(u"\r\n")}) {
        const QByteArray written = encode_document(*text, separator);
        require(QByteArrayView(written).isValidUtf8(), "the text is written as UTF-8");
        require(decode_document(written, nullptr) == text, "decoding what was written gives back the text");
    }
    if (QByteArrayView(bytes).isValidUtf8() && !bytes.contains('\r'))
        require(encode_document(*text, u"\n") == bytes, "a UTF-8 file with LF line ends is written back unchanged");
    return 0;
}
