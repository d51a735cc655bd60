// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/html_view_state.h"

#include <QString>

// The scripts that scroll the HTML view to a place in the page's blocks and find the place at
// its top. Positions are looked up in the page at each run, since its layout changes by itself
// (images load, the view is resized). The first answers with the offset it reached, the second
// with [block, after, fraction, offset].
QString place_script(const view_action::Place &place);
QString ask_script(const view_action::Ask &ask);
