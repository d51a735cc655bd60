// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The editing area's highlighting: the eleven styles and the pass that lays them.
#include "app/editor_window.h"

#include "editing/editing_area.h"
#include "editing/spelling_layer.h"
#include "editing/style_layer.h"

using namespace Qt::StringLiterals;

namespace {

QTextCharFormat font_style(const QFont &font, const QString &foreground = {})
{
    QTextCharFormat format;
    format.setFontFamilies(font.families().isEmpty() ? QStringList{font.family()} : font.families());
    format.setFontPointSize(font.pointSizeF());
    format.setFontWeight(font.weight());
    format.setFontItalic(font.italic());
    if (!foreground.isEmpty())
        format.setForeground(QColor(foreground));
    return format;
}

QTextCharFormat colour_style(const QString &foreground, const QString &background = {}, bool underline = false)
{
    QTextCharFormat format;
    format.setForeground(QColor(foreground));
    if (!background.isEmpty())
        format.setBackground(QColor(background));
    if (underline)
        format.setFontUnderline(true);
    return format;
}

QFont derived_font(QFont font, bool bold, bool italic, int size_increase)
{
    if (bold)
        font.setBold(true);
    if (italic)
        font.setItalic(true);
    font.setPointSizeF(font.pointSizeF() + size_increase);
    return font;
}

} // namespace

void EditorWindow::_setup_tags()
{
    const QFont base = editor->font();
    const QFont bold_font = derived_font(base, true, false, 0);
    const QFont italic_font = derived_font(base, false, true, 0);
    const QFont h1_font = derived_font(base, true, false, 4);
    const QFont h2_font = derived_font(base, true, false, 2);
    const QFont h3_font = derived_font(base, true, false, 1);

    // Defined lowest rank first: where styles overlap, later ones win attribute by attribute.
    // The spelling marks come first, so that the markup's colours and underlines show over them.
    _styles = new StyleLayer(editor->document());
    _styles->define_style(SPELLING_STYLE, spelling_mark_format());
    _styles->define_style(u"h1"_s, font_style(h1_font, u"#1a4480"_s));
    _styles->define_style(u"h2"_s, font_style(h2_font, u"#1a4480"_s));
    _styles->define_style(u"h3"_s, font_style(h3_font, u"#1a4480"_s));
    _styles->define_style(u"bold"_s, font_style(bold_font));
    _styles->define_style(u"italic"_s, font_style(italic_font, u"#555"_s));
    _styles->define_style(u"code"_s, colour_style(u"#c7254e"_s, u"#eef1f4"_s));
    _styles->define_style(u"link"_s, colour_style(u"#0366d6"_s, {}, true));
    _styles->define_style(u"quote"_s, colour_style(u"#666"_s, u"#f6f8fa"_s));
    _styles->define_style(u"list"_s, colour_style(u"#b35c00"_s));
    _styles->define_style(u"hr"_s, colour_style(u"#999"_s));
    _styles->define_style(u"fence"_s, colour_style(u"#333"_s, u"#eef1f4"_s));

    _patterns = highlight_rules();
    _spelling = new SpellingLayer(editor, _styles, _context.spelling);
    connect(_spelling, &SpellingLayer::text_replaced, this, &EditorWindow::_on_text_change);
    connect(_spelling, &SpellingLayer::failed, this, [this](const QString &description) {
        _set_status(u"사전에 추가하지 못했습니다: "_s + description);
    });
}

void EditorWindow::_apply_highlight(const QString &text)
{
    QList<StyleRanges> styles;
    styles.reserve(_patterns.size());
    QList<HighlightRange> matches;
    for (const HighlightRule &rule : std::as_const(_patterns)) {
        matches.clear();
        rule.find_matches(text, matches);
        StyleRanges ranges{rule.tag, {}};
        ranges.spans.reserve(matches.size());
        for (const HighlightRange &match : std::as_const(matches))
            ranges.spans.append({match.start, match.end});
        styles.append(std::move(ranges));
    }
    _styles->replace_ranges(styles);
}
