// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/typing_runs.h"

// Matches each insertion against the end and time kept from the one before, then keeps its own for
// the next call.
bool TypingRuns::joins(qsizetype position, bool over_selection, QStringView typed, qint64 now_ms)
{
    const bool joined = _end && *_end == position && !over_selection && now_ms - _last_ms < PAUSE_MS;
    const bool ends_step = !typed.isEmpty() && typed.back().isSpace();
    // Set only after joined is read, so a closing space can still join; "a" typed at 5 leaves 6.
    _end = ends_step ? std::nullopt : std::optional(position + typed.size());
    _last_ms = now_ms;
    return joined;
}
