// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/markdown_corpus.h"

#include <QHash>
#include <QStringList>

#include <array>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace {

// xorshift64*: small, fast and the same everywhere, unlike the distributions of <random>.
class Random final
{
public:
    // The seed must not be zero: shifting and xoring zero gives zero again, so next() would return
    // 0 forever.
    explicit Random(std::uint64_t seed) : _state(seed) {}

    // The three shifts and xors alone advance the state. The product, taken modulo 2^64, is
    // returned but not stored.
    std::uint64_t next()
    {
        _state ^= _state >> 12;
        _state ^= _state << 25;
        _state ^= _state >> 27;
        return _state * 0x2545F4914F6CDD1DULL;
    }
    // Takes the remainder of one draw, so the result is 0 to bound - 1. The bound must be
    // positive, as zero would divide by zero.
    int below(int bound) { return int(next() % std::uint64_t(bound)); }
    // Both ends are included: between(2, 6) is 2 + below(5), hence 2 to 6.
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    // Returns a reference into the list, which must not be empty and must outlive the use of the
    // result.
    template <typename List>
    const auto &pick(const List &list)
    {
        return list[below(int(list.size()))];
    }

private:
    std::uint64_t _state;
};

const QStringList ENGLISH = {
    u"the"_s,      u"editor"_s,   u"document"_s, u"preview"_s,  u"refresh"_s,   u"window"_s,  u"text"_s,
    u"style"_s,    u"range"_s,    u"block"_s,    u"table"_s,    u"list"_s,      u"quote"_s,   u"code"_s,
    u"link"_s,     u"heading"_s,  u"paragraph"_s, u"and"_s,     u"with"_s,      u"for"_s,     u"every"_s,
    u"line"_s,     u"file"_s,     u"save"_s,     u"open"_s,     u"export"_s,    u"print"_s,   u"search"_s,
    u"replace"_s,  u"format"_s,   u"markdown"_s, u"render"_s,   u"convert"_s,   u"thesis"_s,  u"chapter"_s,
    u"section"_s,  u"figure"_s,   u"result"_s,   u"measure"_s,  u"time"_s,      u"fast"_s,    u"slow"_s,
    u"user"_s,     u"keyboard"_s, u"cursor"_s,   u"selection"_s, u"undo"_s,     u"redo"_s,    u"font"_s,
    u"colour"_s,   u"background"_s, u"is"_s,     u"of"_s,       u"to"_s,        u"in"_s,      u"a"_s,
};

// Hangul syllables take one QChar but three bytes in UTF-8, so these words make the byte size of a
// document differ clearly from its length.
const QStringList KOREAN = {
    u"문서"_s,   u"편집기"_s, u"미리보기"_s, u"강조"_s, u"목록"_s,   u"표"_s,     u"코드"_s,   u"링크"_s,
    u"인용"_s,   u"제목"_s,   u"단락"_s,     u"성능"_s, u"측정"_s,   u"기준"_s,   u"결과"_s,   u"사용자"_s,
    u"화면"_s,   u"글꼴"_s,   u"색상"_s,     u"저장"_s, u"불러오기"_s, u"변환"_s, u"규칙"_s,   u"범위"_s,
    u"창"_s,     u"입력"_s,   u"출력"_s,     u"파일"_s, u"설정"_s,   u"시간"_s,   u"빠르게"_s, u"정확하게"_s,
    u"모든"_s,   u"다음"_s,   u"이전"_s,     u"처음"_s, u"마지막"_s, u"논문"_s,   u"설명서"_s, u"메모"_s,
    u"장"_s,     u"절"_s,     u"그림"_s,     u"실험"_s, u"방법"_s,   u"분석"_s,   u"자료"_s,   u"한국어"_s,
    u"문장"_s,   u"글자"_s,   u"줄"_s,       u"끝"_s,   u"시작"_s,   u"합니다"_s, u"있습니다"_s, u"됩니다"_s,
};

const QStringList LANGUAGES = {u"cpp"_s, u"python"_s, u"bash"_s, u"json"_s, u""_s};

// Lines are picked independently of one another, so a fenced block mixes languages and need not be
// valid code.
const QStringList CODE_LINES = {
    u"for (int i = 0; i < count; ++i) {"_s,
    u"    total += values[i] * weight;"_s,
    u"}"_s,
    u"def refresh(window):"_s,
    u"    window.highlight()  # 강조 다시 칠하기"_s,
    u"    return render(window.text)"_s,
    u"echo \"저장됨: $path\" >> log.txt"_s,
    u"{\"recent_files\": [\"/home/user/메모.md\"], \"count\": 10}"_s,
    u"const auto page = build_page(body);"_s,
    u"if (!ok) return std::nullopt;"_s,
};

// Builds the document block by block, counting its UTF-8 size as it goes.
class Writer final
{
public:
    explicit Writer(std::uint64_t seed) : _random(seed) {}

    qsizetype utf8_size() const { return _utf8_size; }
    // Moves the text out but leaves the byte count as it was, so it belongs at the very end.
    QString take() { return std::move(_text); }

    void write_block()
    {
        // One draw is compared with rising limits, so the gap between two limits is the percentage
        // of that block. A draw of 70 fails < 64 and passes < 72, giving a numbered list; 97 to 99
        // give a thematic break.
        const int kind = _random.below(100);
        if (kind < 10)
            write_heading();
        else if (kind < 52)
            write_paragraph();
        else if (kind < 64)
            write_bullets();
        else if (kind < 72)
            write_numbers();
        else if (kind < 80)
            write_quote();
        else if (kind < 89)
            write_fence();
        else if (kind < 97)
            write_table();
        else
            append(_random.chance(50) ? u"---"_s : u"***"_s);
        // The block writers leave off the final newline, and the blank line is added here. Without
        // it, adjoining paragraphs would merge, and "---" under a paragraph would turn it into a
        // heading.
        append(u"\n\n"_s);
    }

private:
    void append(const QString &piece)
    {
        _text += piece;
        // Counts bytes per UTF-16 unit without encoding the piece: "a" adds 1, "글꼴" adds 6. This
        // holds because the pieces contain no surrogate pairs, whose halves would count 3 each
        // instead of 4 together.
        for (const QChar c : piece)
            _utf8_size += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
    }

    QString word()
    {
        return _random.chance(55) ? _random.pick(KOREAN) : _random.pick(ENGLISH);
    }

    QString words(int low, int high)
    {
        QStringList list;
        for (int count = _random.between(low, high); count > 0; --count)
            list.append(word());
        return list.join(u' ');
    }

    // A sentence with the occasional inline span.
    QString sentence()
    {
        QStringList parts;
        // Counts parts, not words: a bold, italic or link part can hold three words.
        for (int count = _random.between(6, 14); count > 0; --count) {
            // Rising limits again: 6% bold, 5% italic, 4% code, 3% links, 1% images and the
            // remaining 81% plain words.
            const int kind = _random.below(100);
            if (kind < 6)
                parts.append(u"**"_s + words(1, 3) + u"**"_s);
            else if (kind < 11)
                parts.append(u"*"_s + words(1, 3) + u"*"_s);
            else if (kind < 15)
                parts.append(u"`"_s + _random.pick(ENGLISH) + u"()`"_s);
            else if (kind < 18)
                parts.append(u"["_s + words(1, 3) + u"](https://example.com/docs/"_s
                             + QString::number(_random.below(1000)) + u")"_s);
            else if (kind < 19)
                parts.append(u"![그림 "_s + QString::number(_random.below(100)) + u"](images/figure-"_s
                             + QString::number(_random.below(100)) + u".png)"_s);
            else
                parts.append(word());
        }
        return parts.join(u' ') + (_random.chance(50) ? u"."_s : u"다."_s);
    }

    void write_heading()
    {
        // Repeated entries act as weights: levels two and three each come up twice as often as one
        // or four.
        static const std::array<QString, 6> MARKS = {u"# "_s, u"## "_s, u"## "_s, u"### "_s, u"### "_s, u"#### "_s};
        append(_random.pick(MARKS) + words(2, 6));
    }

    void write_paragraph()
    {
        // Counting down makes line > 1 mean that another line follows, so the last one gets no
        // newline.
        for (int line = _random.between(1, 4); line > 0; --line)
            append(sentence() + (line > 1 ? u"\n"_s : QString()));
    }

    void write_bullets()
    {
        static const std::array<QString, 3> MARKS = {u"- "_s, u"* "_s, u"+ "_s};
        // Drawn once per list, because in Markdown a change of bullet character starts a new list.
        const QString mark = _random.pick(MARKS);
        for (int item = _random.between(2, 6); item > 0; --item) {
            // Two spaces reach the text column of an unindented item above, which nests this item
            // under it.
            const QString indent = _random.chance(20) ? u"  "_s : QString();
            append(indent + mark + sentence() + (item > 1 ? u"\n"_s : QString()));
        }
    }

    void write_numbers()
    {
        const int count = _random.between(2, 6);
        for (int item = 1; item <= count; ++item)
            append(QString::number(item) + u". "_s + sentence() + (item < count ? u"\n"_s : QString()));
    }

    void write_quote()
    {
        for (int line = _random.between(1, 3); line > 0; --line)
            append(u"> "_s + sentence() + (line > 1 ? u"\n"_s : QString()));
    }

    void write_fence()
    {
        append(u"```"_s + _random.pick(LANGUAGES) + u"\n"_s);
        // Code lines bring their own newline, so the closing fence starts on a fresh line.
        for (int line = _random.between(2, 8); line > 0; --line)
            append(_random.pick(CODE_LINES) + u"\n"_s);
        append(u"```"_s);
    }

    void write_table()
    {
        // Shared by the header, the delimiter row and the body; a delimiter row with a different
        // number of cells would stop the table from being recognised.
        const int columns = _random.between(2, 4);
        const auto row = [&] {
            QString line = u"|"_s;
            for (int column = 0; column < columns; ++column)
                line += u" "_s + words(1, 3) + u" |"_s;
            return line;
        };
        // With three columns the delimiter row becomes "|---|---|---|".
        append(row() + u"\n|"_s + QString(u"---|"_s).repeated(columns));
        for (int line = _random.between(2, 6); line > 0; --line)
            append(u"\n"_s + row());
    }

    Random _random;
    QString _text;
    qsizetype _utf8_size = 0;
};

} // namespace

// Stops after the first whole block that reaches the size, so the result may run over by part of a
// block. The fixed seed makes a shorter document the beginning of a longer one. A size of zero
// gives an empty string.
QString generate_markdown(qsizetype utf8_size)
{
    Writer writer(0x7011A7E);
    while (writer.utf8_size() < utf8_size)
        writer.write_block();
    return writer.take();
}

QString single_line_markdown(qsizetype utf8_size)
{
    const QString unit = u"가나다 **굵게** abc "_s;
    // The unit is 25 bytes, and the count is rounded up to whole units so the bold markers stay
    // paired: 100 bytes need 4 units, 101 need 5.
    const qsizetype unit_size = unit.toUtf8().size();
    return unit.repeated((utf8_size + unit_size - 1) / unit_size);
}

// Generates the text once per size and keeps it for later calls. The reference points into the
// hash, where inserting another size can move entries, so copy the string if it must last beyond
// that.
const QString &benchmark_document(qsizetype utf8_size)
{
    static QHash<qsizetype, QString> documents;
    auto document = documents.find(utf8_size);
    if (document == documents.end())
        document = documents.insert(utf8_size, generate_markdown(utf8_size));
    return *document;
}
