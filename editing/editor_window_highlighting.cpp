// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The editing area's highlighting: the eleven styles and the pass that lays them.
#include "app/editor_window.h"

#include "editing/editing_area.h"
#include "editing/editor_theme.h"
#include "editing/highlight_pass.h"
#include "editing/spelling_layer.h"
#include "editing/spelling_service.h"
#include "editing/style_layer.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace {

const QString FIND_MATCH = u"find_match"_s;

// A highlighting font copies every attribute of the editing area's font; its larger sizes
// grow with the zoom as the editing area's does.
QTextCharFormat style_format(const HighlightStyle &style, const QFont &base, double zoom)
{
    QTextCharFormat format;
    if (style.own_font) {
        format.setFontFamilies(base.families().isEmpty() ? QStringList{base.family()} : base.families());
        format.setFontPointSize(base.pointSizeF() + style.size_increase * zoom);
        format.setFontWeight(style.bold ? QFont::Bold : base.weight());
        format.setFontItalic(style.italic || base.italic());
    }
    if (style.foreground.isValid())
        format.setForeground(style.foreground);
    if (style.background.isValid())
        format.setBackground(style.background);
    if (style.underline)
        format.setFontUnderline(true);
    return format;
}

} // namespace

void EditorWindow::_setup_tags()
{
    // The spelling marks come first, so that the markup's colours and underlines show over them.
    _styles = new StyleLayer(editor->document());
    _styles->follow_view(editor);
    _styles->define_style(SPELLING_STYLE, spelling_mark_format());
    _define_styles();
    _patterns = highlight_rules();
    _highlighting = new HighlightPass(editor->document(), _styles, _patterns);
    _setup_spelling();
}

void EditorWindow::_setup_spelling()
{
    _spelling = new SpellingLayer(editor, _styles, _context.spelling);
    _spelling->set_enabled(spell_check_available() && _context.preferences->current().spell_check);
    connect(_spelling, &SpellingLayer::text_replaced, this, &EditorWindow::_on_text_change);
    connect(_spelling, &SpellingLayer::failed, this, [this](const QString &description) {
        _set_status(u"사전에 추가하지 못했습니다: "_s + description);
    });
    if (spell_check_available())
        return;
    // The entry says why it cannot be chosen.
    if (auto *entry = menuBar()->findChild<QAction *>(u"spell_check"_s)) {
        entry->setToolTip(u"맞춤법 사전이 설치되어 있지 않습니다 (hunspell-ko, hunspell-en-us)"_s);
        for (QObject *owner : entry->associatedObjects()) {
            if (auto *menu = qobject_cast<QMenu *>(owner))
                menu->setToolTipsVisible(true);
        }
    }
}

bool EditorWindow::spell_check_available() const
{
    return _context.spelling && _context.spelling->installed();
}

bool EditorWindow::spell_check_on() const
{
    return _spelling->enabled();
}

void EditorWindow::toggle_spell_check()
{
    const bool on = !_spelling->enabled();
    _spelling->set_enabled(on);
    _context.preferences->change([on](ViewPreferences &preferences) { preferences.spell_check = on; });
}

// Defined lowest rank first: where styles overlap, later ones win attribute by attribute. A
// style defined again keeps its rank.
void EditorWindow::_define_styles()
{
    const QFont base = editor->font();
    for (const HighlightStyle &style : editor_theme(_view.dark_theme).styles)
        _styles->define_style(style.tag, style_format(style, base, _view.zoom_percent / 100.0));
}

void EditorWindow::_define_find_match()
{
    if (!_styles->has_style(FIND_MATCH))
        return;
    const EditorTheme &theme = editor_theme(_view.dark_theme);
    QTextCharFormat mark;
    if (theme.find_match_foreground.isValid())
        mark.setForeground(theme.find_match_foreground);
    mark.setBackground(theme.find_match_background);
    _styles->define_style(FIND_MATCH, mark);
}

void EditorWindow::_apply_highlight()
{
    _highlighting->apply();
}
