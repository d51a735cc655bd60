// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How the window shows its document: zoom, the preview shown or hidden, the dark theme and
// full screen, each started from the program's current choices and kept there when changed.
#include "app/editor_window.h"

#include "app/app_constants.h"
#include "editing/editing_area.h"
#include "editing/editor_theme.h"
#include "rendering/preview_link.h"
#include "rendering/preview_pane.h"

#include <QApplication>
#include <QTimer>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// One notch of a mouse wheel; a touchpad turns it in smaller steps.
constexpr int WHEEL_NOTCH = 120;

QPalette program_palette(bool dark)
{
    // A palette of no roles of its own stands for the style's.
    return dark ? dark_palette() : QPalette();
}

} // namespace

// At construction, once the panes exist.
void EditorWindow::_apply_view()
{
    _apply_zoom();
    if (_view.dark_theme && QApplication::palette() != dark_palette())
        QApplication::setPalette(dark_palette());
    _apply_theme();
    _show_preview_pane();
}

void EditorWindow::_show_as_chosen()
{
    if (_view.full_screen)
        showFullScreen();
    else
        show();
}

void EditorWindow::zoom_in()
{
    _set_zoom(zoomed_in(_view.zoom_percent));
}

void EditorWindow::zoom_out()
{
    _set_zoom(zoomed_out(_view.zoom_percent));
}

void EditorWindow::reset_zoom()
{
    _set_zoom(ViewPreferences().zoom_percent);
}

void EditorWindow::_set_zoom(int percent)
{
    if (percent != _view.zoom_percent) {
        _view.zoom_percent = percent;
        _apply_zoom();
        _context.preferences->change([percent](ViewPreferences &preferences) { preferences.zoom_percent = percent; });
    }
    _set_status(u"확대: %1%"_s.arg(percent));
}

// The editing area keeps its top line through the new layout, as the view keeps its place.
void EditorWindow::_apply_zoom()
{
    QFont font = editor->font();
    font.setPointSizeF(DEFAULT_FONT.point_size * _view.zoom_percent / 100.0);
    editor->setFont(font);
    _define_styles();
    preview->set_zoom(_view.zoom_percent);
}

void EditorWindow::toggle_dark_theme()
{
    const bool dark = !_view.dark_theme;
    _context.preferences->change([dark](ViewPreferences &preferences) { preferences.dark_theme = dark; });
    // The palette is the program's, and so are its menus and dialogs: every window follows.
    QApplication::setPalette(program_palette(dark));
    for (EditorWindow *window : std::as_const(_instances)) {
        window->_view.dark_theme = dark;
        window->_apply_theme();
    }
}

void EditorWindow::_apply_theme()
{
    const EditorTheme &theme = editor_theme(_view.dark_theme);
    QPalette colours;
    colours.setColor(QPalette::Base, theme.background);
    colours.setColor(QPalette::Text, theme.text);
    if (theme.selection.isValid()) {
        colours.setColor(QPalette::Highlight, theme.selection);
        colours.setColor(QPalette::HighlightedText, theme.selected_text);
    }
    editor->setPalette(colours);
    _define_styles();
    _define_find_match();
    preview->set_dark_theme(_view.dark_theme);
}

void EditorWindow::toggle_preview()
{
    _view.preview = !_view.preview;
    _context.preferences->change([shown = _view.preview](ViewPreferences &preferences) { preferences.preview = shown; });
    _show_preview_pane();
    if (!_view.preview)
        return;
    // Nothing was converted while it was hidden: the page comes now, at the editing area's place.
    _update_job->stop();
    _update_preview_now();
    _preview_link->show_editor_place();
}

void EditorWindow::_show_preview_pane()
{
    preview->widget()->parentWidget()->setVisible(_view.preview);
}

void EditorWindow::toggle_full_screen()
{
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}

// Full screen is left or entered by the key, the menu, or the window manager's own means
// (its title-bar menu, its keys): each change of the window's state is the writer's choice.
void EditorWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || isFullScreen() == _view.full_screen)
        return;
    _view.full_screen = isFullScreen();
    _context.preferences->change([full_screen = _view.full_screen](ViewPreferences &preferences) {
        preferences.full_screen = full_screen;
    });
}

// Control and the wheel over either pane zoom both, a step per notch; the panes' own zoom
// (the HTML view's, the editing area's) never runs.
bool EditorWindow::_zoom_by_wheel(QObject *watched, const QWheelEvent &event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !(event.modifiers() & Qt::ControlModifier)
        || !(editor->isAncestorOf(widget) || preview->widget() == widget || preview->widget()->isAncestorOf(widget)))
        return false;
    _wheel_zoom += event.angleDelta().y();
    for (; _wheel_zoom >= WHEEL_NOTCH; _wheel_zoom -= WHEEL_NOTCH)
        zoom_in();
    for (; _wheel_zoom <= -WHEEL_NOTCH; _wheel_zoom += WHEEL_NOTCH)
        zoom_out();
    return true;
}
