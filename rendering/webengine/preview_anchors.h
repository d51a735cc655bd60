// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// A script for the application's own world that scrolls the page to the heading an in-page
// link names: the heading whose anchor, as GitHub makes it, is `anchor` (lower case, punctuation
// dropped, spaces as hyphens, "-1", "-2" after repeats), or else the element of that id. The
// headings carry no id; the page is not changed, and its address loses the fragment, so that
// the next click on the same link scrolls again. An empty anchor scrolls to the top. Gives
// whether it found the place.
QString anchor_scroll_script(const QString &anchor);
