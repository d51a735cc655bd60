// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/span_list.h"

#include <algorithm>

qsizetype SpanList::first_ending_after(qsizetype position) const
{
    // The ends are sorted in their current positions, whichever side of the shift they lie.
    std::size_t low = 0;
    std::size_t high = _spans.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (at(qsizetype(middle)).end <= position)
            low = middle + 1;
        else
            high = middle;
    }
    return qsizetype(low);
}

void SpanList::move_shift_start(std::size_t index)
{
    if (_shift == 0) {
        _shift_from = index;
        return;
    }
    // Between the two starts the ranges move to the other side of the shift.
    const qsizetype change = index > _shift_from ? _shift : -_shift;
    for (std::size_t i = std::min(index, _shift_from); i < std::max(index, _shift_from); ++i) {
        _spans[i].start += change;
        _spans[i].end += change;
    }
    _shift_from = index;
}

void SpanList::apply_edit(qsizetype position, qsizetype removed, qsizetype added)
{
    const std::size_t first = std::size_t(first_ending_after(position));
    move_shift_start(first);
    _shift += added - removed;
    // Ranges that start at or after the removed text only move. Those that reach into it
    // are cut: their positions inside it go to its start, and added text joins a range only
    // when the range covers the characters on both sides of it.
    const qsizetype removed_end = position + removed;
    const auto after_removal = [=](qsizetype x) {
        return x <= position ? x : x <= removed_end ? position : x - removed;
    };
    std::size_t touched_end = first;
    for (; touched_end < _spans.size(); ++touched_end) {
        StyleSpan &span = _spans[touched_end];
        const qsizetype old_start = span.start + _shift - (added - removed);
        if (old_start >= removed_end)
            break;
        const qsizetype old_end = span.end + _shift - (added - removed);
        qsizetype start = after_removal(old_start);
        qsizetype end = after_removal(old_end);
        if (start >= position)
            start += added;
        if (end > position)
            end += added;
        span = {start - _shift, end - _shift};
    }
    const auto kept_end = std::remove_if(_spans.begin() + qsizetype(first), _spans.begin() + qsizetype(touched_end),
                                         [](const StyleSpan &span) { return span.start >= span.end; });
    _spans.erase(kept_end, _spans.begin() + qsizetype(touched_end));
}

void SpanList::replace(qsizetype first, qsizetype last, std::span<const StyleSpan> spans)
{
    Q_ASSERT(0 <= first && first <= last && last <= size());
    // From `first` on every range lies in the shifted part, the new ones among them.
    move_shift_start(std::size_t(first));
    const auto old_count = std::size_t(last - first);
    const auto at = _spans.begin() + first;
    if (spans.size() > old_count)
        _spans.insert(at + qsizetype(old_count), spans.size() - old_count, StyleSpan{});
    else
        _spans.erase(at + qsizetype(spans.size()), at + qsizetype(old_count));
    std::transform(spans.begin(), spans.end(), _spans.begin() + first,
                   [shift = _shift](const StyleSpan &span) { return StyleSpan{span.start - shift, span.end - shift}; });
}

const std::vector<StyleSpan> &SpanList::spans()
{
    move_shift_start(_spans.size());
    _shift = 0;
    return _spans;
}
