// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The colours of the preview's page in the dark theme. Text of every colour here can stand on
// the page and on the background of code.
struct PreviewDarkColours {
    QString page;
    QString text;
    QString heading; // also bold text, as in the page's own style
    QString quote;
    QString link;
    QString visited_link;
    QString code_background;
    QString rule; // the lines under headings, beside quotes, around table cells
};

const PreviewDarkColours &preview_dark_colours();

// The style sheet that the HTML view lays over the page, whose own style stays as it is
// exported and printed: the view's parts (view_parts.h) laid out and painted on their own,
// Korean text broken between words only (a run longer than the line still breaks anywhere),
// and in the dark theme the dark colours.
QString preview_view_css(bool dark);
