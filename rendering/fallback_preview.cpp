// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/fallback_preview.h"

#include "editing/editor_theme.h"
#include "rendering/html_body.h"
#include "rendering/preview_page.h"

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
// bytes on the long equal stretches of two pages.
constexpr qsizetype CHUNK = 512;

constexpr int POINT_SIZE = 11; // at a zoom of 100 %

qsizetype common_prefix(QByteArrayView a, QByteArrayView b)
{
    const qsizetype length = std::min(a.size(), b.size());
    qsizetype equal = 0;
    while (equal + CHUNK <= length && std::memcmp(a.data() + equal, b.data() + equal, CHUNK) == 0)
        equal += CHUNK;
    while (equal < length && a[equal] == b[equal])
        ++equal;
    return equal;
}

qsizetype common_suffix(QByteArrayView a, QByteArrayView b)
{
    const qsizetype length = std::min(a.size(), b.size());
    const char *a_end = a.data() + a.size();
    const char *b_end = b.data() + b.size();
    qsizetype equal = 0;
    while (equal + CHUNK <= length && std::memcmp(a_end - equal - CHUNK, b_end - equal - CHUNK, CHUNK) == 0)
        equal += CHUNK;
    while (equal < length && a_end[-equal - 1] == b_end[-equal - 1])
        ++equal;
    return equal;
}

bool is_continuation_byte(QByteArrayView utf8, qsizetype at)
{
    return at < utf8.size() && (static_cast<uchar>(utf8[at]) & 0xC0) == 0x80;
}

// The length in UTF-16 units of valid UTF-8: one unit per character, two for the characters
// of four bytes. A loop the compiler vectorises.
qsizetype utf16_length(QByteArrayView utf8)
{
    qsizetype units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<uchar>(c);
        units += (byte & 0xC0) != 0x80;
        units += byte >= 0xF0;
    }
    return units;
}

} // namespace

FallbackPreview::FallbackPreview(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font(u"Malgun Gothic"_s, POINT_SIZE);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    set_dark_theme(false);
    connect(document(), &QTextDocument::contentsChange, this, [this] { _intact = _showing; });
}

void FallbackPreview::set_zoom(int percent)
{
    QFont zoomed = font();
    zoomed.setPointSizeF(POINT_SIZE * percent / 100.0);
    setFont(zoomed);
}

void FallbackPreview::set_dark_theme(bool dark)
{
    const EditorTheme &theme = editor_theme(true);
    QPalette colours;
    colours.setColor(QPalette::Base, dark ? theme.background : QColor(u"#ffffff"_s));
    if (dark)
        colours.setColor(QPalette::Text, theme.text);
    setPalette(colours);
}

void FallbackPreview::show_page(const PreviewPage &shown)
{
    const QByteArray page = build_preview_page(shown);
    setReadOnly(false);
    _showing = true;
    // A part replaced was checked; the rest is the previous page's, which kept its positions.
    const bool replaced = replace_changed_part(page);
    if (!replaced) {
        const QString text = QString::fromUtf8(page);
        // The document's own setPlainText: the widget's would also reformat every character.
        document()->setPlainText(text);
        _intact = keeps_positions(text);
        _shown_length = text.size();
    }
    _showing = false;
    _shown = _intact ? page : QByteArray();
    setTextCursor(QTextCursor(document()));
    verticalScrollBar()->setValue(0);
    document()->setModified(false);
}

// The pages are compared as UTF-8, and only the part that differs is made into text: the
// positions in the pane are counted from the bytes of the parts that stay.
bool FallbackPreview::replace_changed_part(const QByteArray &page)
{
    if (!_intact)
        return false;
    qsizetype prefix = common_prefix(_shown, page);
    // The parts kept begin and end at whole characters.
    while (prefix > 0 && (is_continuation_byte(page, prefix) || is_continuation_byte(_shown, prefix)))
        --prefix;
    qsizetype suffix = common_suffix(QByteArrayView(_shown).sliced(prefix), QByteArrayView(page).sliced(prefix));
    while (suffix > 0 && is_continuation_byte(page, page.size() - suffix))
        --suffix;
    const QString added = QString::fromUtf8(QByteArrayView(page).sliced(prefix, page.size() - prefix - suffix));
    if (!keeps_positions(added))
        return false;
    const qsizetype start = utf16_length(QByteArrayView(page).first(prefix));
    const qsizetype kept_end = utf16_length(QByteArrayView(page).last(suffix));
    // Without undo, as for setPlainText: disabling it also clears the history.
    document()->setUndoRedoEnabled(false);
    QTextCursor cursor(document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(_shown_length - kept_end), QTextCursor::KeepAnchor);
    cursor.insertText(added);
    document()->setUndoRedoEnabled(true);
    _shown_length = start + added.size() + kept_end;
    return true;
}
