// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

// What a browser builds from an HTML fragment, written one node a line so that two converters'
// outputs compare as documents rather than as bytes: elements with their attributes sorted and
// their references translated, and text with white space collapsed (exact inside pre) and
// trimmed next to block elements. Comments, processing instructions, declarations and CDATA are
// left out, each ending where a browser ends it. Line breaks are set aside: a <br> counts as
// white space, since every soft break is a hard one here. The classes that GitHub's page puts
// on a task-list item and its checkbox are left out too.
QString html_tree(QStringView html);
