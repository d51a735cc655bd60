// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <QStringView>

#include <vector>

class QTextBlock;
class QTextDocument;

// What a text holds, counted as Korean writers count it, over the text as written (markup
// included). A character is a code point: a Hangul syllable or a surrogate pair is one. White
// space is space, tab, no-break space and ideographic space; line breaks are no characters.
struct TextCounts {
    qint64 characters = 0; // other than line breaks
    qint64 non_space = 0;  // of those, the ones that are not white space
    qint64 words = 0;      // runs of characters that are not white space (어절)
    // Rows of 20 cells on manuscript paper (원고지): every line that is not blank starts a new
    // row with one empty cell before its first character, every character takes a cell, and a
    // line too long for its row goes on at the next; blank lines take none.
    qint64 rows = 0;

    // Sheets of 10 rows, rounded up; 0 for an empty text.
    qint64 sheets() const { return (rows + 9) / 10; }

    TextCounts &operator+=(const TextCounts &other);
    TextCounts &operator-=(const TextCounts &other);
    friend bool operator==(const TextCounts &, const TextCounts &) = default;
};

// The counts of a text whose lines end at LF, or at a line or paragraph separator.
TextCounts count_text(QStringView text);

// The column of a position within a line, counted in characters from 1.
int character_column(QStringView line, qsizetype position);

// The status bar's text: "줄 L, 칸 C · 글자 N (공백 제외 M) · 단어 W · 원고지 P매", with digits
// grouped by commas, after "선택 · " when the counts are those of a selection.
QString counts_text(int line, int column, const TextCounts &counts, bool selection);

// The counts of a document, kept line by line from its change notifications, so that an edit
// costs the lines it touched, never the whole text.
class DocumentCounts final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentCounts)

public:
    explicit DocumentCounts(QTextDocument *document);

    const TextCounts &total() const { return _total; }
    // The counts of the characters from `start` up to `end`, positions in the document.
    TextCounts of_range(int start, int end) const;

Q_SIGNALS:
    void changed();

private:
    struct LineCounts {
        int characters = 0;
        int non_space = 0;
        int words = 0;
        int rows = 0;
    };

    void on_contents_change(int position, int removed, int added);
    void count_all();
    // Counts the blocks from `first` to `last` into the lines from `line` on, and adds them up.
    void count_lines(const QTextBlock &first, const QTextBlock &last, std::vector<LineCounts>::iterator line);
    static LineCounts count_line(QStringView line);
    static TextCounts as_text_counts(const LineCounts &line);

    QTextDocument *_document;
    std::vector<LineCounts> _lines; // one for each block of the document
    TextCounts _total;
};
