// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The refresh cycle: 200 ms after the last trigger, recolour the text and show the page.
#include "app/editor_window.h"

#include "app/outline_pane.h"
#include "editing/editing_area.h"
#include "rendering/fallback_preview.h"
#include "rendering/preview_link.h"

#include <QTimer>

using namespace Qt::StringLiterals;

void EditorWindow::_setup_refresh()
{
    _update_job = new QTimer(this);
    _update_job->setSingleShot(true);
    _update_job->setInterval(200);
    connect(_update_job, &QTimer::timeout, this, &EditorWindow::_update_preview_now);
}

void EditorWindow::_build_preview(QWidget *frame)
{
    preview = _context.HAS_HTML_VIEW() ? _context.html_views->create_view(frame) : new FallbackPreview(frame);
    preview->widget()->setObjectName(u"preview"_s);
    preview->report_file_links([this](const QString &path) { _open_linked_file(path); });
    _build_scroll_following();
    // A text converted whole on another thread is shown as soon as it is done, unless a refresh
    // is due anyway.
    connect(_preview_link, &PreviewLink::whole_converted, this, [this] {
        if (!_update_job->isActive())
            _update_preview_now();
    });
}

void EditorWindow::_on_text_change()
{
    // Restarts a pending refresh: triggers closer than 200 ms apart keep pushing it back.
    _update_job->start();
}

void EditorWindow::_update_preview_now()
{
    // The page goes first: the HTML view lays it out in processes of its own while the
    // colouring runs here. A hidden preview is given nothing, and showing it again brings it
    // up to date; with the outline hidden too, nothing is converted. A conversion of the whole
    // text runs on another thread, which refreshes again when it is done.
    const bool converting = _view.preview || outline_shown();
    const std::optional<HtmlBody> body = converting ? _preview_link->convert_without_waiting() : std::nullopt;
    if (body && _view.preview) {
        _preview_link->set_document_file(document_path());
        _preview_link->show(*body);
    }
    if (body)
        _outline->show_headings(_preview_link->headings());
    _apply_highlight();
    if (body || !converting)
        Q_EMIT refreshed(); // else the previous preview stays
}

std::optional<HtmlBody> EditorWindow::_render_html_body()
{
    return _preview_link->convert();
}
