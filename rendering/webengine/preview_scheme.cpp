// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "preview_scheme.h"

#include "rendering/document_images.h"
#include "rendering/view_parts.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The preview shows the document and nothing else: every request that is not for the
// page itself or, as images, for the images beside its document (remote images, style
// sheets, frames, an image file loaded as a document) is blocked before it leaves.
class LocalOnlyInterceptor final : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    // A refused request ends here, before any handler sees it; one that is let through for the
    // preview scheme goes on to PreviewScheme::requestStarted.
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        // A data URL carries its own content, so there is nothing to fetch.
        if (url.scheme() == u"data"_s)
            return;
        // The kind of URL must match the use made of it: a page URL passes only as the main frame,
        // so a frame inside the page cannot load it, and any other URL of the scheme passes only
        // as an image.
        const bool allowed = PreviewScheme::is_preview_url(url)
                             && (PreviewScheme::is_page_url(url)
                                     ? info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
                                     : info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeImage);
        if (!allowed)
            info.block(true);
    }
};

// The view a URL of the scheme belongs to: the first segment of its path.
QString view_id_of(const QString &path)
{
    // The search starts after the leading slash: "/view-5f/docs/" has its next slash at 8 and
    // gives the 7 characters "view-5f". With no second slash (-1) or an empty first segment (1)
    // the result is empty, which requestStarted refuses.
    const qsizetype end = path.indexOf(u'/', 1);
    return path.startsWith(u'/') && end > 1 ? path.sliced(1, end - 1) : QString();
}

} // namespace

void PreviewScheme::register_scheme()
{
    QWebEngineUrlScheme scheme(NAME);
    // URLs of this syntax have no host part, so the view's id travels in the path.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
}

PreviewScheme *PreviewScheme::create(QObject *owner)
{
    // Given no storage name, the profile is off the record.
    auto *profile = new QWebEngineProfile(owner);
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setUrlRequestInterceptor(new LocalOnlyInterceptor(profile));
    return new PreviewScheme(profile);
}

PreviewScheme::PreviewScheme(QWebEngineProfile *profile)
    : QWebEngineUrlSchemeHandler(profile)
{
    profile->installUrlSchemeHandler(NAME, this);
}

QWebEngineProfile *PreviewScheme::profile() const
{
    // The cast holds because the only constructor makes the profile the parent; the handler must
    // not be given another one.
    return static_cast<QWebEngineProfile *>(parent());
}

QUrl PreviewScheme::page_url(const QString &view_id) const
{
    QUrl url;
    url.setScheme(QLatin1StringView(NAME));
    url.setPath(page_url_path(view_id, _views.value(view_id).folder));
    return url;
}

std::optional<QString> PreviewScheme::file_of(const QString &view_id, const QUrl &url) const
{
    if (url.isLocalFile())
        return url.toLocalFile();
    if (!is_preview_url(url))
        return std::nullopt;
    return file_of_url_path(view_id, _views.value(view_id).folder, url.path(QUrl::FullyDecoded));
}

void PreviewScheme::publish(const QString &view_id, const PreviewPage &page)
{
    // Creates the view's entry if there is none. The page answered last stays in `served` until
    // the next request for the page.
    _views[view_id].page = page;
}

PreviewPage PreviewScheme::served(const QString &view_id) const
{
    return _views.value(view_id).served;
}

qsizetype PreviewScheme::served_blocks(const QString &view_id) const
{
    return _views.value(view_id).served_blocks;
}

void PreviewScheme::serve_top_next(const QString &view_id)
{
    // Holds for one request: requestStarted clears it.
    _views[view_id].top_next = true;
}

void PreviewScheme::set_layout_width(const QString &view_id, double width)
{
    _views[view_id].width = width;
}

void PreviewScheme::set_document_folder(const QString &view_id, const QString &folder)
{
    View &view = _views[view_id];
    if (folder == view.folder)
        return;
    view.folder = folder;
    // Derived from the folder, so the two change together.
    view.image_bounds = image_bounds(folder, QDir::homePath());
}

void PreviewScheme::withdraw(const QString &view_id)
{
    // Ids are made from the view's address, so a later view at the same address would otherwise
    // inherit this one's state.
    _views.remove(view_id);
}

bool PreviewScheme::is_preview_url(const QUrl &url)
{
    return url.scheme() == QLatin1StringView(NAME);
}

bool PreviewScheme::is_page_url(const QUrl &url)
{
    return url.path(QUrl::FullyDecoded).endsWith(u'/');
}

void PreviewScheme::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QString path = job->requestUrl().path(QUrl::FullyDecoded);
    const QString view_id = view_id_of(path);
    const auto view = _views.find(view_id);
    if (view_id.isEmpty() || view == _views.end()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The whole path is compared, so the page URL of a folder the document has left is handled as
    // an image's.
    if (path != page_url_path(view_id, view->folder)) {
        reply_with_image(job, *view, file_of_url_path(view_id, view->folder, path).value_or(QString()));
        return;
    }
    // Copied now, since a newer page may be published before this load finishes.
    view->served = view->page;
    const qsizetype blocks = view->page.blocks.size();
    // The exchange stands first so that the flag is cleared even when the page is not held in
    // parts; otherwise a later reload would get the first part alone.
    view->served_blocks = std::exchange(view->top_next, false) && loads_in_pieces(view->page)
                              ? part_size(view->page, 0)
                              : blocks;
    // The job owns the buffer, which must live until the engine has read it. The data is set
    // before opening, as an open QBuffer ignores setData.
    auto *body = new QBuffer(job);
    body->setData(view_page_html(view->page, view->served_blocks, view->width));
    body->open(QIODevice::ReadOnly);
    job->reply("text/html;charset=utf-8", body);
}

// Only regular files that are images by their content, whatever their names say; read at
// once, so that the view's thread never waits on what another program put in their place.
void PreviewScheme::reply_with_image(QWebEngineUrlRequestJob *job, View &view, const QString &path)
{
    std::optional<DocumentImage> image = read_document_image(view.image_bounds, path);
    // A file that exists but was refused is not noted as missing: images_changed would then report
    // a change at every call.
    if (!image) {
        // Asked for again at the next refresh once it is there.
        if (!path.isEmpty() && !QFileInfo::exists(path))
            view.missing_images.insert(path);
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    view.images.insert(image->file, QFileInfo(image->file).lastModified());
    auto *body = new QBuffer(job);
    body->setData(std::move(image->bytes));
    body->open(QIODevice::ReadOnly);
    job->reply(image->type, body);
}

bool PreviewScheme::images_changed(const QString &view_id) const
{
    const auto view = _views.constFind(view_id);
    if (view == _views.cend())
        return false;
    for (auto image = view->images.cbegin(); image != view->images.cend(); ++image) {
        // Any difference counts, an older file put back included; a deleted file has an invalid
        // time, which differs too.
        if (QFileInfo(image.key()).lastModified() != image.value())
            return true;
    }
    return std::any_of(view->missing_images.cbegin(), view->missing_images.cend(),
                       [](const QString &path) { return QFileInfo::exists(path); });
}

void PreviewScheme::forget_images(const QString &view_id)
{
    const auto view = _views.find(view_id);
    if (view != _views.end()) {
        // Images the next page no longer names would otherwise keep their old times and go on
        // being reported as changed.
        view->images.clear();
        view->missing_images.clear();
    }
}
