// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/preview_view_style.h"

using namespace Qt::StringLiterals;

namespace {

// A stacking context per part (or per block of a page not held in parts) looks the same for a
// page without blending or stacked positions, and lets a patched part repaint alone. A part far
// from the viewport is left out of layout at its estimated height, or the height it had when
// last laid out; one where the view placed itself stays laid out. Parts stand 1em closer than
// separate boxes would, as the margins of the blocks at their edges join in one flow
// (view_parts.h).
const QString BLOCK_LAYERS = uR"css(body > * { isolation: isolate; }
tv-part { display: block; content-visibility: auto; }
tv-part.tv-shown { content-visibility: visible; }
tv-part + tv-part { margin-top: -1em; }
)css"_s;

// The editing area wraps at spaces; without keep-all the engine breaks between any two
// Hangul syllables (국민으로부|터).
const QString KOREAN_LINE_BREAKS = u"body { word-break: keep-all; overflow-wrap: anywhere; }\n"_s;

QString dark_rules(const PreviewDarkColours &c)
{
    return uR"css(:root { color-scheme: dark; background: %1; }
body { color: %2; }
h1,h2,h3,h4 { color: %3; border-bottom-color: %8; }
strong, b { color: %3; }
code, pre { background: %7; }
blockquote { color: %4; border-left-color: %8; }
th, td { border-color: %8; }
hr { border-color: %8; }
a:link { color: %5; }
a:visited { color: %6; }
)css"_s.arg(c.page, c.text, c.heading, c.quote, c.link, c.visited_link, c.code_background, c.rule);
}

} // namespace

const PreviewDarkColours &preview_dark_colours()
{
    static const PreviewDarkColours colours = {
        .page = u"#1e1f22"_s,
        .text = u"#d8dadf"_s,
        .heading = u"#7cb7ff"_s,
        .quote = u"#aeb3bb"_s,
        .link = u"#6cb6ff"_s,
        .visited_link = u"#c39bff"_s,
        .code_background = u"#2d3139"_s,
        .rule = u"#4a4e56"_s,
    };
    return colours;
}

QString preview_view_css(bool dark)
{
    return BLOCK_LAYERS + KOREAN_LINE_BREAKS + (dark ? dark_rules(preview_dark_colours()) : QString());
}
