// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/text_counts.h"

#include <QLocale>
#include <QTextBlock>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 CELLS_PER_ROW = 20;

bool is_white_space(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u3000';
}

bool is_line_break(char16_t c)
{
    return c == u'\n' || c == u'\u2028' || c == u'\u2029';
}

// The low half of a surrogate pair adds no character of its own.
bool continues_a_character(QStringView text, qsizetype i)
{
    return i > 0 && QChar::isLowSurrogate(text[i].unicode()) && QChar::isHighSurrogate(text[i - 1].unicode());
}

qint64 rows_of_line(qint64 characters, qint64 non_space)
{
    return non_space == 0 ? 0 : (characters + 1 + CELLS_PER_ROW - 1) / CELLS_PER_ROW;
}

QString grouped(qint64 number)
{
    static const QLocale GROUPED_BY_COMMAS(QLocale::English, QLocale::UnitedStates);
    return GROUPED_BY_COMMAS.toString(number);
}

} // namespace

TextCounts &TextCounts::operator+=(const TextCounts &other)
{
    characters += other.characters;
    non_space += other.non_space;
    words += other.words;
    rows += other.rows;
    return *this;
}

TextCounts &TextCounts::operator-=(const TextCounts &other)
{
    characters -= other.characters;
    non_space -= other.non_space;
    words -= other.words;
    rows -= other.rows;
    return *this;
}

TextCounts count_text(QStringView text)
{
    TextCounts counts;
    qint64 line_characters = 0;
    qint64 line_non_space = 0;
    bool in_word = false;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || is_line_break(text[i].unicode())) {
            counts.rows += rows_of_line(line_characters, line_non_space);
            line_characters = 0;
            line_non_space = 0;
            in_word = false;
            continue;
        }
        if (continues_a_character(text, i))
            continue;
        ++counts.characters;
        ++line_characters;
        if (is_white_space(text[i].unicode())) {
            in_word = false;
            continue;
        }
        ++counts.non_space;
        ++line_non_space;
        if (!in_word)
            ++counts.words;
        in_word = true;
    }
    return counts;
}

int character_column(QStringView line, qsizetype position)
{
    int column = 1;
    for (qsizetype i = 0; i < position && i < line.size(); ++i) {
        if (!continues_a_character(line, i))
            ++column;
    }
    // A position between the halves of a pair stands on the pair's character.
    if (position > 0 && position < line.size() && continues_a_character(line, position))
        --column;
    return column;
}

QString counts_text(int line, int column, const TextCounts &counts, bool selection)
{
    return (selection ? u"선택 · "_s : QString()) + u"줄 "_s + grouped(line) + u", 칸 "_s + grouped(column)
           + u" · 글자 "_s + grouped(counts.characters) + u" (공백 제외 "_s + grouped(counts.non_space)
           + u") · 단어 "_s + grouped(counts.words) + u" · 원고지 "_s + grouped(counts.sheets()) + u"매"_s;
}

DocumentCounts::DocumentCounts(QTextDocument *document)
    : QObject(document)
    , _document(document)
{
    // A document reports its changes only once it has a layout.
    document->documentLayout();
    count_all();
    connect(document, &QTextDocument::contentsChange, this, &DocumentCounts::on_contents_change);
}

TextCounts DocumentCounts::of_range(int start, int end) const
{
    if (start > end)
        std::swap(start, end);
    const QTextBlock first = _document->findBlock(start);
    const QTextBlock last = _document->findBlock(end);
    if (!first.isValid() || !last.isValid())
        return {};
    if (first == last)
        return count_text(QStringView(first.text()).mid(start - first.position(), end - start));
    TextCounts counts = count_text(QStringView(first.text()).mid(start - first.position()));
    const auto lines = _lines.cbegin();
    for (auto line = lines + first.blockNumber() + 1, end = lines + last.blockNumber(); line != end; ++line)
        counts += as_text_counts(*line);
    counts += count_text(QStringView(last.text()).left(end - last.position()));
    return counts;
}

// The blocks from the one holding `position` to the one holding the end of what was added
// stand where the old blocks from the first one stood, as many fewer or more as the
// document's count of blocks changed.
void DocumentCounts::on_contents_change(int position, int, int added)
{
    const QTextBlock first = _document->findBlock(position);
    QTextBlock last = _document->findBlock(position + added);
    if (!last.isValid())
        last = _document->lastBlock();
    const int first_line = first.blockNumber();
    const int new_lines = last.blockNumber() - first_line + 1;
    const int old_lines = new_lines - (_document->blockCount() - int(_lines.size()));
    if (!first.isValid() || old_lines < 1 || std::size_t(first_line + old_lines) > _lines.size()) {
        count_all();
        Q_EMIT changed();
        return;
    }
    const auto old_begin = _lines.begin() + first_line;
    for (auto line = old_begin; line != old_begin + old_lines; ++line)
        _total -= as_text_counts(*line);
    if (new_lines > old_lines)
        _lines.insert(old_begin + old_lines, std::size_t(new_lines - old_lines), LineCounts());
    else if (new_lines < old_lines)
        _lines.erase(old_begin + new_lines, old_begin + old_lines);
    count_lines(first, last, _lines.begin() + first_line);
    Q_EMIT changed();
}

void DocumentCounts::count_all()
{
    _lines.assign(std::size_t(_document->blockCount()), LineCounts());
    _total = {};
    count_lines(_document->firstBlock(), _document->lastBlock(), _lines.begin());
}

// A block's own text is a fresh copy each, which costs more than counting it; the document's
// raw text is one copy of all of it, worth taking when a good part of it changed (a document
// opened, a long paste).
void DocumentCounts::count_lines(const QTextBlock &first, const QTextBlock &last, std::vector<LineCounts>::iterator line)
{
    const auto count = [this, &line](QStringView text) {
        *line = count_line(text);
        _total += as_text_counts(*line);
        ++line;
    };
    int lines = last.blockNumber() - first.blockNumber() + 1;
    if (lines < _document->blockCount() / 4) {
        for (QTextBlock block = first; lines > 0; block = block.next(), --lines)
            count(block.text());
        return;
    }
    const QString text = _document->toRawText(); // blocks between paragraph separators
    for (qsizetype start = first.position(); lines > 0; --lines) {
        qsizetype end = text.indexOf(QChar::ParagraphSeparator, start);
        if (end < 0)
            end = text.size();
        count(QStringView(text).sliced(start, end - start));
        start = end + 1;
    }
}

DocumentCounts::LineCounts DocumentCounts::count_line(QStringView line)
{
    const TextCounts counts = count_text(line);
    return {int(counts.characters), int(counts.non_space), int(counts.words), int(counts.rows)};
}

TextCounts DocumentCounts::as_text_counts(const LineCounts &line)
{
    return {line.characters, line.non_space, line.words, line.rows};
}
