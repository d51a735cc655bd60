#include "web_preview.h"

#include "preview_menu.h"
#include "preview_scheme.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QWebEnginePage>
#include <QWebEngineProfile>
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
}

WebPreview::~WebPreview()
{
    _scheme->withdraw(_id);
}

// Each page of a view has the same URL, and a new one is a reload, which puts the page back at
// the reader's scroll position as soon as the new layout reaches it; a long page never shows
// its top in between. The reload bypasses the cache, so that the images beside the document
// are read afresh: a changed image shows with the next page. The browser side's own report of
// the position is not relied on: under some window systems it is never updated.
void WebPreview::show_page(const QByteArray &page)
{
    const QUrl url = _scheme->publish(_id, page);
    if (this->url() == url)
        this->page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    else
        setUrl(url);
}

void WebPreview::set_document_folder(const QString &folder)
{
    _scheme->set_image_folder(_id, folder);
}

void WebPreview::contextMenuEvent(QContextMenuEvent *event)
{
    create_preview_menu(this)->popup(event->globalPos());
}
