#include "preview_scheme.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

using namespace Qt::StringLiterals;

namespace {

// The preview shows the document and nothing else: every request that is not for the
// page itself (remote images, style sheets, frames) is blocked before it leaves.
class LocalOnlyInterceptor final : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QString scheme = info.requestUrl().scheme();
        if (scheme != QLatin1StringView(PreviewScheme::NAME) && scheme != u"data"_s)
            info.block(true);
    }
};

} // namespace

void PreviewScheme::register_scheme()
{
    QWebEngineUrlScheme scheme(NAME);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
}

PreviewScheme *PreviewScheme::shared()
{
    static PreviewScheme *const handler = [] {
        auto *profile = new QWebEngineProfile(QCoreApplication::instance());
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setUrlRequestInterceptor(new LocalOnlyInterceptor(profile));
        return new PreviewScheme(profile);
    }();
    return handler;
}

PreviewScheme::PreviewScheme(QWebEngineProfile *profile)
    : QWebEngineUrlSchemeHandler(profile)
{
    profile->installUrlSchemeHandler(NAME, this);
}

QWebEngineProfile *PreviewScheme::profile() const
{
    return static_cast<QWebEngineProfile *>(parent());
}

QUrl PreviewScheme::publish(const QString &view_id, const QByteArray &page)
{
    _pages.insert(view_id, page);
    QUrl url;
    url.setScheme(QLatin1StringView(NAME));
    url.setPath(view_id);
    return url;
}

void PreviewScheme::withdraw(const QString &view_id)
{
    _pages.remove(view_id);
}

bool PreviewScheme::is_preview_url(const QUrl &url)
{
    return url.scheme() == QLatin1StringView(NAME);
}

void PreviewScheme::requestStarted(QWebEngineUrlRequestJob *job)
{
    const auto page = _pages.constFind(job->requestUrl().path());
    if (page == _pages.cend()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto *body = new QBuffer(job);
    body->setData(*page);
    body->open(QIODevice::ReadOnly);
    job->reply("text/html;charset=utf-8", body);
}
