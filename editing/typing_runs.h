// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringView>

#include <optional>

// How typing is grouped into undo steps, as editors do: what is typed where the last typing
// ended, less than a second after it, belongs to the same step, until white space (a space, a
// tab, a line break) ends the step it belongs to. A selection typed over, or any other change
// of the text in between, starts a step of its own.
class TypingRuns final
{
public:
    static constexpr qint64 PAUSE_MS = 1000;

    // `typed` goes in at `position` at `now_ms` (any steady clock); gives whether it joins
    // the step of the typing before it.
    bool joins(qsizetype position, bool over_selection, QStringView typed, qint64 now_ms);
    // The text changed otherwise: the next typing starts a step.
    void end() { _end.reset(); }

private:
    std::optional<qsizetype> _end; // where the open step's text ends
    qint64 _last_ms = 0;
};
