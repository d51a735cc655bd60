// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/html_body.h"
#include "rendering/html_view_state.h"
#include "rendering/preview_pane.h"

#include <QWebEngineView>

#include <optional>

class PreviewScheme;

// The HTML view of the preview. A refresh replaces only the top-level blocks that changed in
// the page's document, in place, which keeps the reader's scroll position; it loads the whole
// page where a patch cannot be trusted to give what a load gives. Scripts do not run and
// nothing is fetched from outside; a clicked web or mail link opens in the default browser,
// an in-page link scrolls to its heading, and a link to a local file is reported.
// What it does when is HtmlViewState's to decide; the view performs its actions and tells it
// what happened.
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
    void perform(const view_action::Place &place);
    void perform(const view_action::Ask &ask);
    void perform(const view_action::Report &report);
    void perform(const view_action::AskWidth &question);
    enum class Answer { AtOnce, FromEventLoop };
    void send_script(const QString &script, Answer when, std::function<ViewActions(const QVariant &)> answer);
    void on_link_clicked(const QUrl &url);
    void on_url_changed(const QUrl &url);
    bool shows_page_url() const override;
    bool images_changed() const override;
    double layout_width() const override;

    PreviewScheme *_scheme;
    QObject *_answers = nullptr; // lives as long as the answers of the page's scripts may be taken
    std::function<void(const QString &)> _file_link_clicked;
    std::function<void(const BlockPlace &)> _reader_scrolled;
    QString _id;
    HtmlViewState _state{*this};
};
