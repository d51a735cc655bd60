#include "web_preview.h"

#include "preview_scheme.h"

#include <QDesktopServices>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

using namespace Qt::StringLiterals;

namespace {

// Keeps the view on the document: links go to the browser, and the page's messages
// are not printed.
class PreviewPage final : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool main_frame) override
    {
        if (PreviewScheme::is_preview_url(url) && type != NavigationTypeLinkClicked)
            return true;
        if (type == NavigationTypeLinkClicked && main_frame && is_browsable(url))
            QDesktopServices::openUrl(url);
        return false;
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}

private:
    // Only web and mail links leave the preview: a document from someone else must not
    // be able to start local programs through other schemes.
    static bool is_browsable(const QUrl &url)
    {
        const QString scheme = url.scheme();
        return scheme == u"http"_s || scheme == u"https"_s || scheme == u"mailto"_s;
    }
};

QString view_id(const QObject *view)
{
    return u"view-"_s + QString::number(reinterpret_cast<quintptr>(view), 16);
}

} // namespace

WebPreview::WebPreview(QWidget *parent)
    : QWebEngineView(parent)
    , _scheme(PreviewScheme::shared())
    , _id(view_id(this))
{
    auto *page = new PreviewPage(_scheme->profile(), this);
    QWebEngineSettings *settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    setPage(page);
    connect(page, &QWebEnginePage::loadFinished, this, &WebPreview::restore_scroll);
}

WebPreview::~WebPreview()
{
    _scheme->withdraw(_id);
}

void WebPreview::show_page(const QByteArray &page)
{
    _scroll = QWebEngineView::page()->scrollPosition();
    setUrl(_scheme->publish(_id, page));
}

void WebPreview::restore_scroll(bool loaded)
{
    if (!loaded || _scroll.isNull())
        return;
    // Page scripts are off; this runs in the application's own world.
    const QString script = u"window.scrollTo(%1, %2);"_s.arg(_scroll.x()).arg(_scroll.y());
    QWebEngineView::page()->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}
