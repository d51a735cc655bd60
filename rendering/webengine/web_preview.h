// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/html_body.h"
#include "rendering/html_view_state.h"
#include "rendering/preview_pane.h"

#include <QWebEngineView>

#include <optional>

class PreviewScheme;
class PreviewScrolling;

// The HTML view of the preview. A refresh replaces only the top-level blocks that changed in
// the page's document, in place, which keeps the reader's scroll position; it loads the whole
// page where a patch cannot be trusted to give what a load gives. Scripts do not run and
// nothing is fetched from outside; a clicked web or mail link opens in the default browser,
// an in-page link scrolls to its heading, and a link to a local file is reported.
class WebPreview final : public QWebEngineView, public PreviewPane, private HtmlViewFacts
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebPreview)

public:
    // The scheme serves the view's pages from its profile; it must outlive the view.
    WebPreview(PreviewScheme *scheme, QWidget *parent);
    ~WebPreview() override;

    QWidget *widget() override { return this; }
    void show_page(const PreviewPage &page) override;
    void set_document_folder(const QString &folder) override;
    void show_place(const BlockPlace &place) override;
    void report_scrolling(std::function<void(const BlockPlace &)> scrolled) override;
    void report_file_links(std::function<void(const QString &)> clicked) override;
    void set_zoom(int percent) override;
    void set_dark_theme(bool dark) override;
    bool idle() const override;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void perform(const ViewActions &actions);
    void perform(const view_action::Load &load);
    void perform(const view_action::Patch &patch);
    void perform(const view_action::AddPiece &piece);
    void perform(const view_action::PageChanging &);
    void perform(const view_action::PageSettled &settled);
    void send_script(const QString &script, quint64 ticket);
    void on_load_started();
    void on_load_finished(bool loaded);
    void on_renderer_gone();
    void place_once_laid_out(int tries);
    void on_link_clicked(const QUrl &url);
    void on_url_changed(const QUrl &url);
    bool shows_page_url() const override;
    bool images_changed() const override;
    double layout_width() const override;

    PreviewScheme *_scheme;
    PreviewScrolling *_scrolling = nullptr;
    std::function<void(const QString &)> _file_link_clicked;
    QString _id;
    HtmlViewState _state{*this};
    int _layout_waits = 0; // runs of place_once_laid_out still asking
    quint64 _renderer = 0; // counts the renderers gone: an answer from one of those never comes
};
