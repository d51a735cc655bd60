// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/window_geometry.h"

#include <algorithm>

// Limits the inside to the area left within the frame, then moves it only as far as needed.
QRect fitted_window_geometry(const QRect &geometry, const QMargins &frame, const QRect &available)
{
    const QRect inside = available.marginsRemoved(frame);
    QRect fitted(geometry.topLeft(), geometry.size().boundedTo(inside.size()));
    // QRect::right() is left() + width() - 1, hence the + 1; the size limit above keeps clamp()'s
    // bounds in order.
    fitted.moveLeft(std::clamp(fitted.left(), inside.left(), inside.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), inside.top(), inside.bottom() - fitted.height() + 1));
    return fitted;
}
