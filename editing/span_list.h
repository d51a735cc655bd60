// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <span>
#include <vector>

// A character range of one style, in document positions, half-open.
struct StyleSpan {
    qsizetype start;
    qsizetype end;
    friend bool operator==(const StyleSpan &, const StyleSpan &) = default;
};

// The ranges of one style, sorted and not overlapping, that keep to their characters while
// the text is edited: text inserted strictly inside a range joins it, text inserted at its
// edge does not, and deleted text takes its share of a range with it.
// An edit moves every range after it by the same amount. That move is kept as one pending
// shift of all ranges from an index on and carried out only as far as later edits need it,
// so that a keystroke costs the same however many ranges follow it.
class SpanList final
{
public:
    SpanList() = default;
    // The ranges must be sorted, not overlapping and not empty.
    explicit SpanList(std::vector<StyleSpan> spans) : _spans(std::move(spans)), _shift_from(_spans.size()) {}

    qsizetype size() const { return qsizetype(_spans.size()); }
    bool empty() const { return _spans.empty(); }
    StyleSpan at(qsizetype index) const
    {
        const qsizetype shift = std::size_t(index) >= _shift_from ? _shift : 0;
        return {_spans[index].start + shift, _spans[index].end + shift};
    }
    // The index of the first range that ends after `position`; size() when there is none.
    qsizetype first_ending_after(qsizetype position) const;

    // Moves the ranges with an edit that replaced `removed` characters at `position` by
    // `added` new ones; ranges left empty are dropped.
    void apply_edit(qsizetype position, qsizetype removed, qsizetype added);
    // Puts `spans` (sorted, not overlapping, not empty, lying between the ranges before
    // `first` and those from `last` on) in place of the ranges [first, last). Costs what
    // moving the ranges after them costs, not a copy of the list.
    void replace(qsizetype first, qsizetype last, std::span<const StyleSpan> spans);

    // Every range at its current position.
    const std::vector<StyleSpan> &spans();

private:
    // Carries out the pending shift for the ranges between the old and the new start of the
    // shifted part, which then begins at `index`.
    void move_shift_start(std::size_t index);

    std::vector<StyleSpan> _spans; // positions before the pending shift
    std::size_t _shift_from = 0;   // ranges from this index on lie `_shift` further
    qsizetype _shift = 0;
};
