// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/html_body.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include <optional>

class QWebEngineProfile;

// Serves each view's current page under a URL of our own scheme, so that pages of any
// size reach the view (a page handed over directly fails above 2 MB), and the images beside
// its document that the page names by relative paths.
class PreviewScheme final : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewScheme)

public:
    static constexpr char NAME[] = "tolvane-preview";

    // Must run before any Qt WebEngine object exists.
    static void register_scheme();
    // The handler of a new profile for views to share: off the record, serving our scheme
    // and letting nothing from outside in. The profile is the handler's parent and the
    // owner's child.
    static PreviewScheme *create(QObject *owner);
    QWebEngineProfile *profile() const;

    // The URL of a view's pages, the same for each of them while the document stays in its
    // folder: a request for it is always answered with the page stored last. It is the URL of
    // that folder (page_url_path), so that the page's relative paths resolve as files do.
    QUrl page_url(const QString &view_id) const;
    // The local file that a URL in a view's page names: a file URL, or one of the scheme's
    // (a relative path resolved by the browser, or an absolute one as written).
    std::optional<QString> file_of(const QString &view_id, const QUrl &url) const;
    void publish(const QString &view_id, const PreviewPage &page);
    // The page that the last request for the view's URL was answered with: the one a load of
    // it that has finished shows.
    PreviewPage served(const QString &view_id) const;
    // How many blocks of that page the answer held: all of them, or those of its first part.
    qsizetype served_blocks(const QString &view_id) const;
    // The next request for the view's page is answered with its first part alone where the
    // view holds it in parts (view_parts.h); the view then adds the rest.
    void serve_top_next(const QString &view_id);
    // The width of the view's page in CSS pixels, from which the heights of parts not yet laid
    // out are estimated.
    void set_layout_width(const QString &view_id, double width);
    // The folder of the view's document, whose images (and those of the user's other folders
    // when it is in the home folder: image_bounds) the pages show; empty for none. Each image
    // is read when the page asks for it, so a changed file shows with the next page.
    void set_document_folder(const QString &view_id, const QString &folder);
    // Whether an image file served to the view has changed since, or one that was missing is
    // there now: its page must then load again, since a block patched in place keeps the
    // images it had.
    bool images_changed(const QString &view_id) const;
    // Before a load, which asks for every image again.
    void forget_images(const QString &view_id);
    void withdraw(const QString &view_id);
    static bool is_preview_url(const QUrl &url);
    // Whether a URL of the scheme is a view's page; every other one is an image's.
    static bool is_page_url(const QUrl &url);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    explicit PreviewScheme(QWebEngineProfile *profile);

    struct View {
        PreviewPage page;
        PreviewPage served;
        qsizetype served_blocks = 0;
        bool top_next = false;
        double width = 0;
        QString folder;
        QString image_bounds;
        QHash<QString, QDateTime> images; // served, with the time each was last modified
        QSet<QString> missing_images;     // asked for and not there
    };
    void reply_with_image(QWebEngineUrlRequestJob *job, View &view, const QString &path);

    QHash<QString, View> _views;
};
