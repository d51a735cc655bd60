// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMargins>
#include <QRect>

// Where a window whose inside is `geometry` and whose frame (title bar, borders) is `frame`
// fits on a screen whose `available` area is the screen without its panels: as it is where
// it fits, else as large as fits, moved so that the frame stays within the area.
QRect fitted_window_geometry(const QRect &geometry, const QMargins &frame, const QRect &available);
