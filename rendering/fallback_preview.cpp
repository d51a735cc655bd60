#include "rendering/fallback_preview.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Characters that the text widget does not keep as they are: a line feed, a carriage return,
// the paragraph separator and the frame marks all end a block, and CR LF ends just one. A page
// free of all but line feeds has its characters at the same positions in the widget.
bool keeps_positions(QStringView text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'\r' || u == QChar::ParagraphSeparator || u == 0xFDD0 || u == 0xFDD1;
    });
}

// Compared a chunk at a time with memcmp, which is many times faster than a loop over
// characters on the long equal stretches of two pages.
constexpr qsizetype CHUNK = 256;

qsizetype common_prefix(QStringView a, QStringView b)
{
    const qsizetype length = std::min(a.size(), b.size());
    qsizetype equal = 0;
    while (equal + CHUNK <= length && std::memcmp(a.data() + equal, b.data() + equal, CHUNK * sizeof(QChar)) == 0)
        equal += CHUNK;
    while (equal < length && a[equal] == b[equal])
        ++equal;
    return equal;
}

qsizetype common_suffix(QStringView a, QStringView b)
{
    const qsizetype length = std::min(a.size(), b.size());
    const QChar *a_end = a.data() + a.size();
    const QChar *b_end = b.data() + b.size();
    qsizetype equal = 0;
    while (equal + CHUNK <= length
           && std::memcmp(a_end - equal - CHUNK, b_end - equal - CHUNK, CHUNK * sizeof(QChar)) == 0)
        equal += CHUNK;
    while (equal < length && a_end[-equal - 1] == b_end[-equal - 1])
        ++equal;
    return equal;
}

} // namespace

FallbackPreview::FallbackPreview(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font(u"Malgun Gothic"_s, 11);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor(u"#ffffff"_s));
    setPalette(colours);
    connect(document(), &QTextDocument::contentsChange, this, [this] { _intact = _showing; });
}

void FallbackPreview::show_page(const QString &page)
{
    setReadOnly(false);
    _showing = true;
    // A part replaced was checked; the rest is the previous page's, which kept its positions.
    const bool replaced = replace_changed_part(page);
    if (!replaced) {
        // The document's own setPlainText: the widget's would also reformat every character.
        document()->setPlainText(page);
    }
    _showing = false;
    _intact = replaced || keeps_positions(page);
    _shown = _intact ? page : QString();
    setTextCursor(QTextCursor(document()));
    verticalScrollBar()->setValue(0);
    document()->setModified(false);
}

bool FallbackPreview::replace_changed_part(const QString &page)
{
    if (!_intact)
        return false;
    const qsizetype prefix = common_prefix(_shown, page);
    const qsizetype suffix = common_suffix(QStringView(_shown).sliced(prefix), QStringView(page).sliced(prefix));
    const QStringView added = QStringView(page).sliced(prefix, page.size() - prefix - suffix);
    if (!keeps_positions(added))
        return false;
    // Without undo, as for setPlainText: disabling it also clears the history.
    document()->setUndoRedoEnabled(false);
    QTextCursor cursor(document());
    cursor.setPosition(int(prefix));
    cursor.setPosition(int(_shown.size() - suffix), QTextCursor::KeepAnchor);
    cursor.insertText(added.toString());
    document()->setUndoRedoEnabled(true);
    return true;
}
