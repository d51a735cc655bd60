// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The conversion of only the blocks an edit changed, against the conversion of the whole text,
// the outline followed through it, and the view's patches planned from what it records: from
// each page to the next, and from the first page to the last, as a view that skipped the pages
// between them while it was busy.
// Input: three texts (see texts_of), converted one after the other, each from the one before.
#include "fuzz/fuzz_support.h"

#include "rendering/changed_blocks.h"
#include "rendering/markdown.h"
#include "rendering/outline_headings.h"
#include "rendering/page_patch.h"
#include "rendering/preview_page.h"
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
    DocumentOutline outline;
    std::string before;
    require(blocks.convert_whole(parse, before), "the empty text converts");
    outline.update(blocks.body());
    const PreviewPage first_page = preview_page(blocks.body());
    PreviewPage shown = first_page;
    std::optional<PreviewPage> waiting;
    for (const QString &text : texts_of(input_of(data, size), 3)) {
        const std::string after = markdown_utf8(text);
        const HtmlBody old = blocks.body();
        if (blocks.convert_changes(parse, line_count(after), unchanged_lines(before, after), line_reader(after)))
            require(change_holds(old, blocks.body()), "the blocks outside the reported change stay as they were");
        else
            require(blocks.convert_whole(parse, after), "every text converts");
        require(is_whole_conversion(parse, after, blocks.body()),
                "the blocks an edit changed convert to what the whole text converts to");
        outline.update(blocks.body());
        require(outline.headings() == outline_headings(blocks.body()),
                "the outline followed from text to text is that of the text");
        const PreviewPage page = preview_page(blocks.body());
        if (const std::optional<BlockPatch> patch = plan_block_patch(shown, page))
            require(patch_brings(shown, *patch, page), "a patch brings the view from page to page");
        shown = page;
        waiting = waiting ? following_page(*waiting, page) : page;
        before = after;
    }
    if (const std::optional<BlockPatch> patch = waiting ? plan_block_patch(first_page, *waiting) : std::nullopt)
        require(patch_brings(first_page, *patch, *waiting), "a patch over pages skipped brings the view to the last");
    return 0;
}
