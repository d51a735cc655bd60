// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "preview_scheme.h"

#include "rendering/document_images.h"
#include "rendering/page_patch.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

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

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        // A data: URL carries its content within itself, so letting it through fetches nothing
        // from outside.
        if (url.scheme() == u"data"_s)
            return;
        // The kind of request must fit the path: "/7/" passes only as the main frame and
        // "/7/a.png" only as an image, so a link to the image or a frame showing the page is
        // blocked.
        const bool allowed = PreviewScheme::is_preview_url(url)
                             && (PreviewScheme::is_page_url(url)
                                     ? info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
                                     : info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeImage);
        if (!allowed)
            info.block(true);
    }
};

// A page's path is "/view-id/"; an image's has the image's relative path after that.
struct PreviewPath {
    QString view_id;
    QString rest;
};

// Cuts at the second slash: "/7/img/a.png" gives "7" and "img/a.png", and "/7/" gives "7" and an
// empty rest. "/7" has no second slash and gives two empty strings, which callers take as no view.
// The path is decoded first, so the rest is a plain file path, and a view id must not contain a
// slash.
PreviewPath split_path(const QUrl &url)
{
    const QString path = url.path(QUrl::FullyDecoded);
    const qsizetype end = path.indexOf(u'/', 1);
    if (!path.startsWith(u'/') || end < 0)
        return {};
    return {path.sliced(1, end - 1), path.sliced(end + 1)};
}

} // namespace

void PreviewScheme::register_scheme()
{
    QWebEngineUrlScheme scheme(NAME);
    // With this syntax a URL has a path but no host, which is why the view id is the first part of
    // the path.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
}

PreviewScheme *PreviewScheme::create(QObject *owner)
{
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
    // The cast holds because the constructor takes nothing but a profile as parent; the handler
    // must not be given another parent.
    return static_cast<QWebEngineProfile *>(parent());
}

QUrl PreviewScheme::url(const QString &view_id)
{
    QUrl url;
    url.setScheme(QLatin1StringView(NAME));
    url.setPath(u'/' + view_id + u'/');
    return url;
}

// Replaces only the page to come: served() keeps giving the old one until the next request. An
// unknown view is added here, as in the other setters, so they may run in any order, but one
// called after withdraw() brings the entry back.
void PreviewScheme::publish(const QString &view_id, const PreviewPage &page)
{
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
    _views[view_id].top_next = true;
}

void PreviewScheme::set_image_folder(const QString &view_id, const QString &folder)
{
    _views[view_id].image_folder = folder;
}

void PreviewScheme::withdraw(const QString &view_id)
{
    _views.remove(view_id);
}

bool PreviewScheme::is_preview_url(const QUrl &url)
{
    return url.scheme() == QLatin1StringView(NAME);
}

// Looks at the path alone, so the scheme has to be checked with is_preview_url() first.
bool PreviewScheme::is_page_url(const QUrl &url)
{
    const PreviewPath path = split_path(url);
    return !path.view_id.isEmpty() && path.rest.isEmpty();
}

void PreviewScheme::requestStarted(QWebEngineUrlRequestJob *job)
{
    const PreviewPath path = split_path(job->requestUrl());
    const auto view = _views.find(path.view_id);
    if (path.view_id.isEmpty() || view == _views.end()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    if (!path.rest.isEmpty()) {
        reply_with_image(job, *view, path.rest);
        return;
    }
    view->served = view->page;
    // Reading the flag clears it, so one request at most gets the top and a later reload gets the
    // whole page. With 500 blocks and a top of 40, served_blocks becomes 40 while served still
    // holds all 500; a top of 0 means the whole page is sent.
    const qsizetype top = std::exchange(view->top_next, false) ? page_top_blocks(view->page) : 0;
    view->served_blocks = top > 0 ? top : view->page.blocks.size();
    // The job owns the buffer, which must outlive this function because the answer is read from it
    // later.
    auto *body = new QBuffer(job);
    body->setData(top > 0 ? first_blocks(view->page, top).html : view->served.html);
    body->open(QIODevice::ReadOnly);
    job->reply("text/html;charset=utf-8", body);
}

// Only regular files that are images by their content, whatever their names say.
void PreviewScheme::reply_with_image(QWebEngineUrlRequestJob *job, View &view, const QString &path)
{
    const std::optional<QString> file_path = image_file_in(view.image_folder, path);
    auto *file = file_path ? new QFile(*file_path, job) : nullptr;
    if (!file || !file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Peeking leaves the read position at the start, so the reply still sends the file from its
    // first byte.
    const QByteArray type = image_type_of(file->peek(IMAGE_HEAD_SIZE));
    if (type.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    view.images.insert(*file_path, QFileInfo(*file_path).lastModified());
    job->reply(type, file);
}

bool PreviewScheme::images_changed(const QString &view_id) const
{
    const auto view = _views.constFind(view_id);
    if (view == _views.cend())
        return false;
    // A file deleted since has an invalid time, which differs from the stored one and so counts as
    // a change.
    for (auto image = view->images.cbegin(); image != view->images.cend(); ++image) {
        if (QFileInfo(image.key()).lastModified() != image.value())
            return true;
    }
    return false;
}

void PreviewScheme::forget_images(const QString &view_id)
{
    const auto view = _views.find(view_id);
    if (view != _views.end())
        view->images.clear();
}
