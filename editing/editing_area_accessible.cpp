// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/editing_area_accessible.h"

#include "editing/editing_area.h"
#include "editing/spelling_layer.h"

#include <QFontMetrics>
#include <QMap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

using Attributes = QMap<QString, QString>;

// Answers a screen reader's questions about an editing area and carries out its edits, working on
// the widget's own text cursor and document and keeping no state of its own. Offsets are document
// positions, clamped into the text by cursor_at and cursor_over, which the reading, selecting and
// editing methods build on. Edits all end in replaceText, which refuses them when the area is
// read-only. Attributes are gathered from the character format first and the spelling marks
// second, then written out as one string. The factory at the end creates the object for an
// EditingArea.
QString rgb(const QColor &color)
{
    return u"rgb(%1,%2,%3)"_s.arg(color.red()).arg(color.green()).arg(color.blue());
}

// Styles without a name here, no underline among them, give an empty string, and the caller then
// leaves both underline attributes out.
QString underline_name(QTextCharFormat::UnderlineStyle style)
{
    switch (style) {
    case QTextCharFormat::SingleUnderline:
        return u"solid"_s;
    case QTextCharFormat::DashUnderline:
    case QTextCharFormat::DotLine:
        return u"dash"_s;
    case QTextCharFormat::DashDotLine:
        return u"dot-dash"_s;
    case QTextCharFormat::DashDotDotLine:
        return u"dot-dot-dash"_s;
    case QTextCharFormat::WaveUnderline:
    case QTextCharFormat::SpellCheckUnderline:
        return u"wave"_s;
    default:
        return {};
    }
}

// The attributes of characters of `format` in `block`, with the names IAccessible2 gives them,
// which Qt's bridge to each platform translates; a value never holds the separators.
Attributes format_attributes(const QTextCharFormat &format, const QTextBlock &block)
{
    Attributes attributes;
    const QFont font = format.font();
    // Each special character gets a backslash, so a family "A, B" is given as "A\, B" within
    // quotes. The backslash must come first in the list: later, it would double the ones just
    // added for the others.
    if (QString family = font.families().value(0); !family.isEmpty()) {
        for (const QChar special : {u'\\', u':', u',', u'=', u';', u'"'})
            family.replace(special, u"\\"_s + special);
        attributes[u"font-family"_s] = u'"' + family + u'"';
    }
    // A font sized in pixels has a point size of -1, so no size is given for it.
    if (const int size = int(font.pointSize()); size > 0)
        attributes[u"font-size"_s] = u"%1pt"_s.arg(size);
    // Two names cover the whole scale: anything heavier than normal, medium included, counts as
    // bold.
    attributes[u"font-weight"_s] = font.weight() > QFont::Normal ? u"bold"_s : u"normal"_s;
    attributes[u"font-style"_s] = font.style() == QFont::StyleItalic    ? u"italic"_s
                                  : font.style() == QFont::StyleOblique ? u"oblique"_s
                                                                         : u"normal"_s;
    QTextCharFormat::UnderlineStyle underline = format.underlineStyle();
    // The font may be underlined while the format names no underline style; that is told as a
    // plain single line.
    if (underline == QTextCharFormat::NoUnderline && font.underline())
        underline = QTextCharFormat::SingleUnderline;
    if (const QString name = underline_name(underline); !name.isEmpty()) {
        attributes[u"text-underline-style"_s] = name;
        attributes[u"text-underline-type"_s] = u"single"_s;
    }
    if (block.textDirection() == Qt::RightToLeft)
        attributes[u"writing-mode"_s] = u"rl"_s;
    attributes[u"text-position"_s] = format.verticalAlignment() == QTextCharFormat::AlignSubScript     ? u"sub"_s
                                     : format.verticalAlignment() == QTextCharFormat::AlignSuperScript ? u"super"_s
                                                                                                        : u"baseline"_s;
    // Only a solid brush has one colour to tell. A format that sets no background has an empty
    // brush, and the attribute is left out.
    if (format.background().style() == Qt::SolidPattern)
        attributes[u"background-color"_s] = rgb(format.background().color());
    if (format.foreground().style() == Qt::SolidPattern)
        attributes[u"color"_s] = rgb(format.foreground().color());
    return attributes;
}

// What a misspelt word adds: the error, and the mark that shows it.
void add_misspelling(Attributes &attributes)
{
    attributes[u"invalid"_s] = u"spelling"_s;
    attributes[u"text-underline-style"_s] = u"wave"_s;
    attributes[u"text-underline-type"_s] = u"single"_s;
    attributes[u"text-underline-color"_s] = rgb(spelling_mark_format().underlineColor());
}

// Writes "key:value;" for each entry. The map is sorted by key, so equal attributes always give
// equal strings.
QString joined(const Attributes &attributes)
{
    QString text;
    for (auto attribute = attributes.cbegin(); attribute != attributes.cend(); ++attribute)
        text += attribute.key() + u':' + attribute.value() + u';';
    return text;
}

} // namespace

EditingAreaAccessible::EditingAreaAccessible(EditingArea *area)
    : QAccessibleWidget(area, QAccessible::EditableText)
{
}

EditingArea *EditingAreaAccessible::area() const
{
    return static_cast<EditingArea *>(widget());
}

// QTextCursor ignores a position outside the document and stays where it was, so the position is
// clamped first: in a text of 5 characters, 9 becomes 5 and -3 becomes 0.
QTextCursor EditingAreaAccessible::cursor_at(int position) const
{
    QTextCursor cursor(area()->document());
    cursor.setPosition(std::clamp(position, 0, characterCount()));
    return cursor;
}

// The anchor is at `start` and the cursor at `end`, so a selection set from this leaves the caret
// at `end`. An `end` before `start` selects backwards.
QTextCursor EditingAreaAccessible::cursor_over(int start, int end) const
{
    QTextCursor cursor = cursor_at(start);
    cursor.setPosition(std::clamp(end, 0, characterCount()), QTextCursor::KeepAnchor);
    return cursor;
}

// The casts matter: with several base classes, each interface lies at its own address within the
// object, and a void pointer to the object itself would be read as the wrong one.
void *EditingAreaAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State EditingAreaAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectableText = true;
    state.multiLine = true;
    if (area()->isReadOnly())
        state.readOnly = true;
    else
        state.editable = true;
    return state;
}

QString EditingAreaAccessible::text(QAccessible::Text type) const
{
    return type == QAccessible::Value ? area()->toPlainText() : QAccessibleWidget::text(type);
}

// Setting the value replaces the whole text through replaceText, and so is refused when read-only
// and undone in one step.
void EditingAreaAccessible::setText(QAccessible::Text type, const QString &text)
{
    if (type == QAccessible::Value)
        replaceText(0, characterCount(), text);
    else
        QAccessibleWidget::setText(type, text);
}

// A text cursor holds one selection at most, so index 0 is the only one there can be; any other
// index, or no selection, gives 0 and 0.
void EditingAreaAccessible::selection(int index, int *start, int *end) const
{
    const QTextCursor cursor = area()->textCursor();
    const bool selected = index == 0 && cursor.hasSelection();
    *start = selected ? cursor.selectionStart() : 0;
    *end = selected ? cursor.selectionEnd() : 0;
}

int EditingAreaAccessible::selectionCount() const
{
    return area()->textCursor().hasSelection() ? 1 : 0;
}

// There is no second selection to add, so this one takes the place of the current one.
void EditingAreaAccessible::addSelection(int start, int end)
{
    setSelection(0, start, end);
}

void EditingAreaAccessible::removeSelection(int index)
{
    if (index != 0)
        return;
    // textCursor() returns a copy, so the change shows only once it is set back. The caret stays
    // where it was.
    QTextCursor cursor = area()->textCursor();
    cursor.clearSelection();
    area()->setTextCursor(cursor);
}

void EditingAreaAccessible::setSelection(int index, int start, int end)
{
    if (index == 0)
        area()->setTextCursor(cursor_over(start, end));
}

int EditingAreaAccessible::cursorPosition() const
{
    return area()->textCursor().position();
}

void EditingAreaAccessible::setCursorPosition(int position)
{
    area()->setTextCursor(cursor_at(position));
}

QString EditingAreaAccessible::text(int start, int end) const
{
    // Qt gives block breaks in a selection as U+2029. Swapping one character for one keeps the
    // offsets in the returned text in step with the document.
    return cursor_over(start, end).selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

QString EditingAreaAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                                                int *end) const
{
    // The start of the unit around `offset` is where the unit before it ends, so one position back
    // lies in the wanted unit. By characters, offset 5 gives 5 here, and position 4 then gives the
    // range 4 to 5.
    const int before = QAccessible::qAccessibleTextBoundaryHelper(cursor_at(offset), boundary).first;
    if (before <= 0) {
        *start = *end = 0;
        return {};
    }
    const auto [first, last] = QAccessible::qAccessibleTextBoundaryHelper(cursor_at(before - 1), boundary);
    *start = first;
    *end = last;
    return text(first, last);
}

QString EditingAreaAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                                               int *end) const
{
    // The end of a unit is exclusive and so is already the first position of the next. By
    // characters, offset 5 gives 6, then the range 6 to 7. At the end of the text nothing follows,
    // and an empty range there is given.
    const int after = QAccessible::qAccessibleTextBoundaryHelper(cursor_at(offset), boundary).second;
    if (after >= characterCount()) {
        *start = *end = characterCount();
        return {};
    }
    const auto [first, last] = QAccessible::qAccessibleTextBoundaryHelper(cursor_at(after), boundary);
    *start = first;
    *end = last;
    return text(first, last);
}

QString EditingAreaAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *start,
                                            int *end) const
{
    const auto [first, last] = QAccessible::qAccessibleTextBoundaryHelper(cursor_at(offset), boundary);
    *start = first;
    *end = last;
    return text(first, last);
}

int EditingAreaAccessible::characterCount() const
{
    // An empty document has a count of 1 in Qt, hence 0 here. The result is also the last position
    // a cursor can take.
    return area()->document()->characterCount() - 1; // without the last paragraph's end
}

QRect EditingAreaAccessible::characterRect(int offset) const
{
    const QString character = text(offset, offset + 1);
    // At or past the end the clamped range is empty, so there is no character to place.
    if (offset < 0 || character.isEmpty())
        return {};
    // The cursor rectangle gives place and height but not the character's width, which is measured
    // in the widget's font. It is in viewport coordinates, so the result is moved to screen
    // coordinates, as accessibility clients expect.
    const QRect caret = area()->cursorRect(cursor_at(offset));
    const QRect rect(caret.topLeft(), QSize(QFontMetrics(area()->font()).horizontalAdvance(character), caret.height()));
    return rect.translated(area()->viewport()->mapToGlobal(QPoint(0, 0)));
}

int EditingAreaAccessible::offsetAtPoint(const QPoint &point) const
{
    // The point comes in screen coordinates. Outside the viewport the answer is -1, as
    // cursorForPosition would give the nearest position instead.
    const QPoint inside = area()->viewport()->mapFromGlobal(point);
    if (!area()->viewport()->rect().contains(inside))
        return -1;
    return area()->cursorForPosition(inside).position();
}

void EditingAreaAccessible::scrollToSubstring(int start, int end)
{
    Q_UNUSED(end)
    const QTextCursor cursor = cursor_at(start);
    // A place already in full view causes no scrolling; otherwise its block is brought to the top.
    if (!area()->viewport()->rect().contains(area()->cursorRect(cursor)))
        area()->set_top_line(cursor.blockNumber());
}

// The document's own formats give the attributes, as for any plain-text editor; a misspelt
// word is a run of its own, with the misspelling's attributes added.
QString EditingAreaAccessible::attributes(int offset, int *start, int *end) const
{
    const int count = characterCount();
    // Resolved before the next check, since the cursor may itself stand at the end.
    if (offset == -2) // the cursor's place
        offset = cursorPosition();
    if (offset == -1 || offset == count) // the end: the last character's
        offset = count - 1;
    // An empty text ends here too: offset 0 equals the count and has just become -1.
    if (offset < 0 || offset > count) {
        *start = *end = -1;
        return {};
    }
    const QTextBlock block = area()->document()->findBlock(offset);
    const int block_end = block.position() + block.length();
    // The block's format and range hold unless a fragment contains the offset. The block's end
    // mark is in no fragment: in a block "abc" at 10, offset 13 passes the fragment, which moves
    // the start to 13, and gives the range 13 to 14.
    QTextCharFormat format = block.charFormat();
    *start = block.position();
    *end = block_end;
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QTextFragment run = fragment.fragment();
        if (run.contains(offset)) {
            format = run.charFormat();
            *start = std::max(run.position(), block.position());
            *end = std::min(run.position() + run.length(), block_end);
            break;
        }
        *start = run.position() + run.length();
    }
    Attributes attributes = format_attributes(format, block);

    const auto *spelling = area()->findChild<const SpellingLayer *>(QString(), Qt::FindDirectChildrenOnly);
    // Narrows the run to the part with the same spelling state. With a run 0 to 20 and marks 3 to
    // 7 and 12 to 15, offset 9 gives 7 to 12 unmarked, and offset 13 gives 12 to 15 as misspelt.
    // Stopping at the first mark past the offset relies on the marks coming in order of position.
    for (const StyleSpan &mark : spelling ? spelling->marks_within(*start, *end) : QList<StyleSpan>()) {
        if (mark.end <= offset) {
            *start = std::max(*start, int(mark.end));
        } else if (mark.start > offset) {
            *end = std::min(*end, int(mark.start));
            break;
        } else {
            *start = std::max(*start, int(mark.start));
            *end = std::min(*end, int(mark.end));
            add_misspelling(attributes);
            break;
        }
    }
    return joined(attributes);
}

void EditingAreaAccessible::deleteText(int start, int end)
{
    replaceText(start, end, {});
}

void EditingAreaAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

// The edit is made with a cursor of its own and as one undo step. insert_document_text replaces
// the selected range, so an empty text just deletes it and an empty range just inserts.
void EditingAreaAccessible::replaceText(int start, int end, const QString &text)
{
    if (area()->isReadOnly())
        return;
    QTextCursor cursor = cursor_over(start, end);
    cursor.beginEditBlock();
    insert_document_text(cursor, text);
    cursor.endEditBlock();
}

// Null tells Qt that this factory has nothing for the object, and it goes on to look elsewhere for
// an interface.
QAccessibleInterface *editing_area_accessible(const QString &class_name, QObject *object)
{
    if (class_name != u"EditingArea"_s)
        return nullptr;
    auto *area = qobject_cast<EditingArea *>(object);
    return area ? new EditingAreaAccessible(area) : nullptr;
}
