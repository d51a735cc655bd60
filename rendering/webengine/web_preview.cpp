// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "web_preview.h"

#include "preview_anchors.h"
#include "preview_menu.h"
#include "preview_scheme.h"
#include "preview_scrolling.h"
#include "rendering/page_patch.h"
#include "rendering/preview_view_style.h"
#include "rendering/view_parts.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QMenu>
#include <QPointF>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <cmath>
#include <functional>
#include <variant>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Keeps the view on the document: web and mail links go to the browser, other links to
// `other_link`, the page moves only when the view moves it, and the page's messages are not
// printed.
class PreviewWebPage final : public QWebEnginePage
{
public:
    PreviewWebPage(QWebEngineProfile *profile, std::function<void(const QUrl &)> other_link, QObject *parent)
        : QWebEnginePage(profile, parent)
        , _other_link(std::move(other_link))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool main_frame) override
    {
        // Only the view's own loads (of a URL it is given) and reloads of its page: whatever
        // else would move the page (a refresh or redirect, a form sent, a frame, going back)
        // is refused, so that a page cannot keep the view loading for as long as it is shown.
        if (PreviewScheme::is_preview_url(url) && type != NavigationTypeLinkClicked)
            return main_frame && (type == NavigationTypeTyped || type == NavigationTypeReload);
        if (type == NavigationTypeLinkClicked && main_frame) {
            if (is_browsable(url))
                QDesktopServices::openUrl(url);
            else
                _other_link(url);
        }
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

    std::function<void(const QUrl &)> _other_link;
};

// The page asks for "Malgun Gothic", which only Windows has, and then for sans-serif. Where it
// is missing, sans-serif stands for a face with Hangul: with a Latin one, every run of Hangul
// would take the browser engine's slow per-character fallback. The page itself is unchanged.
QString hangul_face()
{
    if (QFontDatabase::hasFamily(u"Malgun Gothic"_s))
        return {};
    for (const QString &family : {u"Noto Sans CJK KR"_s, u"Noto Sans KR"_s, u"NanumGothic"_s, u"NanumBarunGothic"_s}) {
        if (QFontDatabase::hasFamily(family))
            return family;
    }
    return QFontDatabase::families(QFontDatabase::Korean).value(0);
}

const QString VIEW_STYLE = u"view-style"_s;

// Each top-level block of the page paints as a layer of its own: a patched block then
// repaints alone, where the engine would otherwise paint every block of the page again (at
// 1 MB the painting after a patch takes 36 ms instead of 59; at 10 MB the layers' own upkeep
// in layout costs what the painting saves). These rules, the line breaking of Korean and the
// dark theme's colours live in the view; the page is unchanged.
QString view_style_code(bool dark)
{
    // In a block: the world's global scope outlives one run of the code.
    return u"{\n"
           u"const sheet = new CSSStyleSheet();\n"
           u"sheet.replaceSync(%1);\n"
           u"document.adoptedStyleSheets = [sheet];\n"
           u"}\n"_s.arg(
               QString::fromUtf8(javascript_string(preview_view_css(dark).toUtf8())));
}

// Laid on every document of the view as it is created, before the page's content.
QWebEngineScript view_style_script(bool dark)
{
    QWebEngineScript script;
    script.setName(VIEW_STYLE);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(view_style_code(dark));
    return script;
}

// Watches the parts of every page of the view once it has loaded, emptying those far from the
// viewport (view_parts.h).
QWebEngineScript parts_watching()
{
    QWebEngineScript script;
    script.setName(u"parts-watching"_s);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(parts_watching_script());
    return script;
}

QString view_id(const QObject *view)
{
    return u"view-"_s + QString::number(reinterpret_cast<quintptr>(view), 16);
}

} // namespace

WebPreview::WebPreview(PreviewScheme *scheme, QWidget *parent)
    : QWebEngineView(parent)
    , _scheme(scheme)
    , _id(view_id(this))
{
    // Made before the page, so that it goes before the page as the view's children go.
    _answers = new QObject(this);
    auto *page = new PreviewWebPage(_scheme->profile(), [this](const QUrl &url) { on_link_clicked(url); }, this);
    QWebEngineSettings *settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    if (const QString face = hangul_face(); !face.isEmpty())
        settings->setFontFamily(QWebEngineSettings::SansSerifFont, face);
    page->scripts().insert(view_style_script(false));
    page->scripts().insert(parts_watching());
    setPage(page);
    connect(page, &QWebEnginePage::loadStarted, this, [this] { perform(_state.load_started()); });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool loaded) {
        perform(_state.load_finished(loaded, _scheme->served(_id), _scheme->served_blocks(_id)));
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] { perform(_state.renderer_gone()); });
    connect(page, &QWebEnginePage::scrollPositionChanged, this,
            [this](const QPointF &position) { perform(_state.scrolled(position.y())); });
    connect(page, &QWebEnginePage::urlChanged, this, &WebPreview::on_url_changed);
}

WebPreview::~WebPreview()
{
    _scheme->withdraw(_id);
}

void WebPreview::show_page(const PreviewPage &page)
{
    // Whole in any case: a load, whoever starts it, shows the newest text.
    _scheme->publish(_id, page);
    perform(_state.page_given(page));
}

void WebPreview::perform(const ViewActions &actions)
{
    for (const ViewAction &action : actions)
        std::visit([this](const auto &one) { perform(one); }, action);
}

// Each page of a view has the same URL, and loading it again is a reload, which puts the page
// back at the reader's scroll position as soon as the new layout reaches it; a long page never
// shows its top in between. The reload bypasses the cache, so that the images beside the
// document are read afresh. The first load of a page held in parts serves its first part
// alone and adds the rest in pieces; a reload loads it whole, which keeps the reader's place.
void WebPreview::perform(const view_action::Load &load)
{
    _scheme->forget_images(_id);
    _scheme->set_layout_width(_id, layout_width());
    if (load.fresh) {
        _scheme->serve_top_next(_id);
        setUrl(_scheme->page_url(_id));
    } else {
        page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    }
}

void WebPreview::perform(const view_action::Patch &patch)
{
    send_script(block_patch_script(patch.patch), Answer::FromEventLoop, [this, ticket = patch.ticket](const QVariant &result) {
        return _state.answered(ticket, result);
    });
}

void WebPreview::perform(const view_action::AddPiece &piece)
{
    send_script(parts_append_script(piece.shown, piece.html), Answer::FromEventLoop, [this, ticket = piece.ticket](const QVariant &result) {
        return _state.answered(ticket, result);
    });
}

void WebPreview::perform(const view_action::Place &place)
{
    send_script(place_script(place), Answer::AtOnce, [this, ticket = place.ticket](const QVariant &offset) {
        return _state.placed(ticket, offset);
    });
}

void WebPreview::perform(const view_action::Ask &ask)
{
    send_script(ask_script(ask), Answer::AtOnce, [this, ticket = ask.ticket](const QVariant &answer) {
        return _state.asked(ticket, answer);
    });
}

void WebPreview::perform(const view_action::Report &report)
{
    if (_reader_scrolled)
        _reader_scrolled(report.place);
}

void WebPreview::perform(const view_action::AskWidth &question)
{
    send_script(u"window.innerWidth"_s, Answer::FromEventLoop, [this, ticket = question.ticket](const QVariant &width) {
        return _state.width_answered(ticket, std::abs(width.toDouble() * zoomFactor() - this->width()) <= 1);
    });
}

// The application's own world runs while the page's scripts are off. A page answers the scripts
// still running as it is destroyed, after the view's members: `_answers` is gone by then. The
// answers that change the page's work are taken from the event loop, so that a load they start
// is not started from inside the engine's own callback; those that only run more scripts are
// taken at once, which spares the view a turn of the event loop after every placement.
void WebPreview::send_script(const QString &script, Answer when, std::function<ViewActions(const QVariant &)> answer)
{
    const auto take = [this, answer = std::move(answer)](const QVariant &result) { perform(answer(result)); };
    page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                          [guard = QPointer(_answers), when, take](const QVariant &result) {
                              if (when == Answer::AtOnce && guard)
                                  take(result);
                              else if (when == Answer::FromEventLoop)
                                  QMetaObject::invokeMethod(guard, std::bind(take, result), Qt::QueuedConnection);
                          });
}

void WebPreview::set_document_folder(const QString &folder)
{
    _scheme->set_document_folder(_id, folder);
}

double WebPreview::layout_width() const
{
    return width() / zoomFactor();
}

// A document saved into another folder has pages of another URL, which only a load brings.
bool WebPreview::shows_page_url() const
{
    return url().adjusted(QUrl::RemoveFragment) == _scheme->page_url(_id);
}

bool WebPreview::images_changed() const
{
    return _scheme->images_changed(_id);
}

void WebPreview::report_file_links(std::function<void(const QString &)> clicked)
{
    _file_link_clicked = std::move(clicked);
}

void WebPreview::on_link_clicked(const QUrl &url)
{
    if (const std::optional<QString> file = _scheme->file_of(_id, url); file && _file_link_clicked)
        _file_link_clicked(*file);
}

// An in-page link moves the page to its fragment by itself, with no navigation to ask about.
void WebPreview::on_url_changed(const QUrl &url)
{
    if (url.hasFragment() && shows_page_url())
        page()->runJavaScript(anchor_scroll_script(url.fragment(QUrl::FullyDecoded)), QWebEngineScript::ApplicationWorld);
}

void WebPreview::show_place(const BlockPlace &place)
{
    perform(_state.place_wanted(place));
}

void WebPreview::report_scrolling(std::function<void(const BlockPlace &)> scrolled)
{
    _reader_scrolled = std::move(scrolled);
    _state.set_reporting(bool(_reader_scrolled));
}

void WebPreview::set_zoom(int percent)
{
    setZoomFactor(percent / 100.0);
}

// The page shown takes the new colours at once; each later one as its document is created.
void WebPreview::set_dark_theme(bool dark)
{
    QWebEngineScriptCollection &scripts = page()->scripts();
    for (const QWebEngineScript &script : scripts.find(VIEW_STYLE))
        scripts.remove(script);
    scripts.insert(view_style_script(dark));
    page()->runJavaScript(view_style_code(dark), QWebEngineScript::ApplicationWorld);
    // Seen before a page paints, and where it ends.
    page()->setBackgroundColor(dark ? QColor::fromString(preview_dark_colours().page) : QColor(Qt::white));
}

void WebPreview::showEvent(QShowEvent *event)
{
    QWebEngineView::showEvent(event);
    perform(_state.shown_again());
}

bool WebPreview::idle() const
{
    return _state.idle();
}

void WebPreview::contextMenuEvent(QContextMenuEvent *event)
{
    create_preview_menu(this)->popup(event->globalPos());
}
