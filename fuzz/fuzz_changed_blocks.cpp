// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The conversion of only the blocks an edit changed, against the conversion of the whole text.
// Input: three texts (see texts_of), converted one after the other, each from the one before.
#include "fuzz/fuzz_support.h"

#include "rendering/changed_blocks.h"
#include "rendering/markdown.h"
#include "tests/text_edits.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QString error;
    if (!load_markdown_parser(&error)) {
        std::fprintf(stderr, "md4c's parser is missing: %s\n", qPrintable(error));
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const MdParseFunction parse = markdown_parse_function();
    ChangedBlocks blocks;
    std::string before;
    require(blocks.convert_whole(parse, before), "the empty text converts");
    for (const QString &text : texts_of(input_of(data, size), 3)) {
        const std::string after = markdown_utf8(text);
        if (!blocks.convert_changes(parse, line_count(after), unchanged_lines(before, after), line_reader(after)))
            require(blocks.convert_whole(parse, after), "every text converts");
        require(is_whole_conversion(parse, after, blocks.body()),
                "the blocks an edit changed convert to what the whole text converts to");
        before = after;
    }
    return 0;
}
