// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/editor_theme.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Builds the light and dark colour sets of the editor, the palette that goes with the dark one,
// and a measure of contrast between two colours. Colours are written as names and parsed by one
// helper, where an empty name gives an invalid QColor, standing for "no colour set". Each theme
// passes its named colours through highlight_styles, so both have the same tags, weights and sizes
// and differ in colour alone. The themes are built once and shared, and dark_palette takes its
// text, base and selection colours from the dark theme so that the two agree.
QColor colour(QStringView name)
{
    return name.isEmpty() ? QColor() : QColor::fromString(name);
}

// Styles that change the font, with the second field true; colour_style leaves it false and sets
// only colours and underline. Both fill the fields by position, so they must follow the order in
// which HighlightStyle declares them.
HighlightStyle font_style(const QString &tag, bool bold, bool italic, int size_increase, QStringView foreground)
{
    return {tag, true, bold, italic, size_increase, colour(foreground), {}, false};
}

HighlightStyle colour_style(const QString &tag, QStringView foreground, QStringView background = {},
                            bool underline = false)
{
    return {tag, false, false, false, 0, colour(foreground), colour(background), underline};
}

// The colours of the eleven styles, by what they colour.
struct StyleColours {
    // Filled by name in the two themes, in this order, as designated initialisers require. A
    // colour left out is an empty view and so becomes an invalid colour. The views point at string
    // literals, which outlive them.
    QStringView heading, italic, code, code_background, link, quote, quote_background, list, hr, fence,
        fence_background;
};

// The three heading levels share one colour and differ in size, by 4, 2 and 1; bold sets no colour
// at all.
QList<HighlightStyle> highlight_styles(const StyleColours &c)
{
    return {
        font_style(u"h1"_s, true, false, 4, c.heading),
        font_style(u"h2"_s, true, false, 2, c.heading),
        font_style(u"h3"_s, true, false, 1, c.heading),
        font_style(u"bold"_s, true, false, 0, {}),
        font_style(u"italic"_s, false, true, 0, c.italic),
        colour_style(u"code"_s, c.code, c.code_background),
        colour_style(u"link"_s, c.link, {}, true),
        colour_style(u"quote"_s, c.quote, c.quote_background),
        colour_style(u"list"_s, c.list),
        colour_style(u"hr"_s, c.hr),
        colour_style(u"fence"_s, c.fence, c.fence_background),
    };
}

EditorTheme make_light_theme()
{
    // The empty selection and match text colours are invalid ones, so a user of the theme must
    // check them before painting with them.
    return {.background = colour(u"#fafafa"),
            .text = colour(u"#000"),
            .selection = {},
            .selected_text = {},
            .find_match_foreground = {},
            .find_match_background = colour(u"#fff3a1"),
            .styles = highlight_styles({.heading = u"#1a4480",
                                        .italic = u"#555",
                                        .code = u"#c7254e",
                                        .code_background = u"#eef1f4",
                                        .link = u"#0366d6",
                                        .quote = u"#666",
                                        .quote_background = u"#f6f8fa",
                                        .list = u"#b35c00",
                                        .hr = u"#999",
                                        .fence = u"#333",
                                        .fence_background = u"#eef1f4"})};
}

// The selection and the find result take colours of their own: the toolkit's and the pale
// yellow of the light theme would leave light text unreadable.
EditorTheme make_dark_theme()
{
    return {.background = colour(u"#1e1f22"),
            .text = colour(u"#d8dadf"),
            .selection = colour(u"#264f78"),
            .selected_text = colour(u"#ffffff"),
            .find_match_foreground = colour(u"#1e1f22"),
            .find_match_background = colour(u"#e5c07b"),
            .styles = highlight_styles({.heading = u"#7cb7ff",
                                        .italic = u"#b4b8bf",
                                        .code = u"#f38ba8",
                                        .code_background = u"#2d3139",
                                        .link = u"#6cb6ff",
                                        .quote = u"#aeb3bb",
                                        .quote_background = u"#272a30",
                                        .list = u"#f0a35e",
                                        .hr = u"#9da3ad",
                                        .fence = u"#d0d4da",
                                        .fence_background = u"#2d3139"})};
}

// The luminance of sRGB colours as WCAG defines it, from 0 for black to 1 for white. Opacity plays
// no part.
double relative_luminance(const QColor &colour)
{
    // Undoes the sRGB transfer curve, as channels must be linear before they are weighted: a mid
    // grey channel of 0.5 becomes about 0.21. The weights below add up to 1, with green counting
    // most, as the eye sees it.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

} // namespace

const EditorTheme &editor_theme(bool dark)
{
    // Both are made on the first call, whichever is asked for, and live until the program ends, so
    // the reference returned may be kept.
    static const EditorTheme light = make_light_theme();
    static const EditorTheme dark_theme = make_dark_theme();
    return dark ? dark_theme : light;
}

QPalette dark_palette()
{
    const EditorTheme &theme = editor_theme(true);
    const QColor window = colour(u"#2b2d31");
    const QColor text = colour(u"#e3e5e8");
    const QColor disabled = colour(u"#8b9099");
    // The arguments go by position: window text, button, light, dark, mid, text, bright text,
    // base, window. This fills every colour group; the calls below then refine single roles,
    // replacing the button and text colours given here.
    QPalette palette(text, window, colour(u"#45484f"), colour(u"#17181a"), colour(u"#35383e"), text,
                     colour(u"#ffffff"), theme.background, window);
    palette.setColor(QPalette::AlternateBase, colour(u"#26282c"));
    palette.setColor(QPalette::Button, colour(u"#35383e"));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Text, theme.text);
    palette.setColor(QPalette::Highlight, theme.selection);
    palette.setColor(QPalette::HighlightedText, theme.selected_text);
    palette.setColor(QPalette::Link, colour(u"#6cb6ff"));
    palette.setColor(QPalette::LinkVisited, colour(u"#c39bff"));
    palette.setColor(QPalette::PlaceholderText, disabled);
    // Tool tips stay dark on pale; the two colours belong together, and changing one alone could
    // make the text unreadable.
    palette.setColor(QPalette::ToolTipBase, colour(u"#ffffe0"));
    palette.setColor(QPalette::ToolTipText, colour(u"#000"));
    // Must come after the calls above: setColor without a group sets all groups, the disabled one
    // included, and would undo these.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, colour(u"#3a3d43"));
    return palette;
}

// The WCAG contrast ratio, from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 +
// 0.05). The order of the two does not matter, and the added 0.05 keeps the divisor above zero for
// black.
double contrast_ratio(const QColor &first, const QColor &second)
{
    const double a = relative_luminance(first);
    const double b = relative_luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
