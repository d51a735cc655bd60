// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "webengine/html_view_test.h"
#include "webengine/view_support.h"

#include "app/qt_translations.h"
#include "rendering/markdown.h"
#include "rendering/preview_page.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <QWheelEvent>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Receives the URLs the preview hands to the default browser.
class BrowserStandIn final : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

// Sees the requests of one page that the preview's own interceptor has let through.
class RequestRecorder final : public QWebEngineUrlRequestInterceptor
{
public:
    QList<QUrl> passed;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override { passed << info.requestUrl(); }
};

// The natural width of the page's first image once the view has tried to load it: 0 when it
// shows none.
int first_image_width(QWebEngineView *view)
{
    const QString script = u"(() => { const image = document.querySelector('img');"
                           u" return image.complete ? image.naturalWidth : -1; })()"_s;
    int width = -1;
    (void)QTest::qWaitFor([&] { return (width = evaluate(view, script).toInt()) >= 0; }, 10000);
    return width;
}

bool write_image(const QString &path, int width)
{
    QImage image(width, 5, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image.save(path, "PNG");
}

bool write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Clicks the middle of the first element that `selector` names, with the mouse, as a user
// would: the browser acts on some clicks only when a person made them.
bool click_element(QWebEngineView *view, const QString &selector, Qt::MouseButton button = Qt::LeftButton)
{
    const QString script = u"(() => { const r = document.querySelector('%1').getBoundingClientRect();"
                           u" return [r.left + r.width / 2, r.top + r.height / 2]; })()"_s.arg(selector);
    const QVariantList middle = evaluate(view, script).toList();
    if (middle.size() != 2 || !view->focusProxy())
        return false;
    const QPoint point(qRound(middle[0].toDouble()), qRound(middle[1].toDouble()));
    QTest::mouseClick(view->focusProxy(), button, {}, point);
    return true;
}

// The entries of the context menu that a right click on `selector` opens; the menu is then
// closed.
QStringList context_menu_entries(QWebEngineView *view, const QString &selector)
{
    if (!click_element(view, selector, Qt::RightButton))
        return {u"(nothing to click)"_s};
    QMenu *menu = nullptr;
    if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 10000))
        return {u"(no menu)"_s};
    QStringList entries;
    for (const QAction *action : menu->actions())
        entries << (action->isSeparator() ? u"|"_s : action->text());
    menu->close();
    return entries;
}

// Whether the window of the view came to have nothing outstanding.
bool view_settles(QWebEngineView *view)
{
    const auto *window = qobject_cast<EditorWindow *>(view->window());
    return window && settles(window);
}

const QString SMALL_IMAGE = u"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="_s;

} // namespace

class TestHtmlView : public HtmlViewTest
{
    Q_OBJECT

    // A window showing `text`, once its page has loaded and nothing is left to do: the first
    // page to finish loading may be the empty one the window started with, and a click made
    // while the document's page replaces it is lost. `recorder` sees its requests.
    QWebEngineView *show_document(const QString &text, RequestRecorder *recorder = nullptr)
    {
        auto *window = new EditorWindow(context);
        QWebEngineView *view = view_of(window);
        if (!view)
            return nullptr;
        view->page()->setUrlRequestInterceptor(recorder);
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        QTextCursor cursor(window->editing_area()->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
        QTest::keyClick(window->editing_area(), Qt::Key_End);
        return load_succeeds(loaded) && view_settles(view) ? view : nullptr;
    }

    // A window showing the document at `path`, once its page has loaded and nothing is left to do.
    QWebEngineView *show_file(const QString &path)
    {
        auto *window = new EditorWindow(context, path);
        QWebEngineView *view = view_of(window);
        if (!view)
            return nullptr;
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        return load_succeeds(loaded, 20000) && view_settles(view) ? view : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        HtmlViewTest::initTestCase();
        QVERIFY(install_qt_translations(*qApp));
    }

    // Drawn with OpenGL, the view makes Qt compose its whole window with OpenGL on every
    // flush: each key typed into the editing area then costs a composition of the window.
    // First of the tests: without a display Qt Quick falls back to software by itself once a
    // view exists, so the module's choice shows only before.
    void the_window_is_composed_without_opengl()
    {
        QCOMPARE(QQuickWindow::sceneGraphBackend(), u"software"_s);
        QWebEngineView *view = show_document(u"# 제목"_s);
        QVERIFY(view);
        QCOMPARE(view->window()->windowHandle()->surfaceType(), QSurface::RasterSurface);
    }

    void the_context_menu_offers_copying_and_selecting_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<bool>("all_selected");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("text") << u"본문 문단"_s << u"p"_s << false << QStringList{u"모두 선택"_s};
        QTest::newRow("selected text") << u"본문 문단"_s << u"p"_s << true << QStringList{u"복사"_s, u"모두 선택"_s};
        QTest::newRow("link") << u"[링크](https://example.org)"_s << u"a"_s << false
                              << QStringList{u"링크 URL 복사"_s, u"모두 선택"_s};
        QTest::newRow("image") << u"<img src=\"%1\" width=\"40\" height=\"40\">"_s.arg(SMALL_IMAGE) << u"img"_s
                               << false << QStringList{u"그림 복사"_s, u"그림 URL 복사"_s, u"모두 선택"_s};
    }

    void the_context_menu_offers_copying_and_selecting()
    {
        QFETCH(QString, markup);
        QFETCH(QString, clicked);
        QFETCH(bool, all_selected);
        QFETCH(QStringList, entries);
        QWebEngineView *view = show_document(markup);
        QVERIFY(view);
        if (all_selected)
            evaluate(view, u"window.getSelection().selectAllChildren(document.body)"_s);
        QCOMPARE(context_menu_entries(view, clicked), entries);
    }

    // Pages above 2 MB cannot be handed to the view directly; ours are served.
    void a_large_document_renders()
    {
        QString text;
        for (int i = 0; text.size() < 1'000'000; ++i)
            text += u"## 제목 %1\n\n**굵게** 그리고 *기울임*, `코드`와 [링크](https://example.org).\n\n"_s.arg(i);
        text += u"마지막 문단"_s;
        QWebEngineView *view = show_document(text);
        QVERIFY(view);
        QVERIFY(build_preview_page(render_markdown(text).toUtf8()).size() > 2'200'000);
        QTRY_VERIFY_WITH_TIMEOUT(page_text(view).trimmed().endsWith(u"마지막 문단"_s), 20000);
    }

    void scripts_do_not_run_data()
    {
        QTest::addColumn<QString>("markup");
        const QString change = u"document.title='ran'; document.body.textContent='바뀜'"_s;
        QTest::newRow("script element") << u"<script>%1</script>"_s.arg(change);
        QTest::newRow("script element in capitals") << u"<SCRIPT>%1</SCRIPT>"_s.arg(change);
        QTest::newRow("handler of a broken image") << u"<img src=\"missing.png\" onerror=\"%1\">"_s.arg(change);
        QTest::newRow("handler of an SVG image") << u"<svg onload=\"%1\"></svg>"_s.arg(change);
        QTest::newRow("script inside SVG") << u"<svg><script>%1</script></svg>"_s.arg(change);
    }

    void scripts_do_not_run()
    {
        QFETCH(QString, markup);
        QWebEngineView *view = show_document(markup + u"\n\n본문"_s);
        QVERIFY(view);
        QVERIFY(view_settles(view)); // the page has loaded: what it would run has run
        QVERIFY(view->title() != u"ran"_s);
        QVERIFY(page_text(view).contains(u"본문"_s));
    }

    // {http} and {https} stand for a local server over http and over https.
    void nothing_is_fetched_from_outside_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::newRow("image in Markdown") << u"![그림]({http}/image.png)"_s;
        QTest::newRow("raw image") << u"<img src=\"{http}/image.png\">"_s;
        QTest::newRow("image set over https") << u"<img srcset=\"{https}/small.png 1x, {https}/large.png 2x\">"_s;
        QTest::newRow("style sheet over https") << u"<link rel=\"stylesheet\" href=\"{https}/style.css\">"_s;
        QTest::newRow("preconnect over https") << u"<link rel=\"preconnect\" href=\"{https}\">"_s;
        QTest::newRow("prefetch") << u"<link rel=\"prefetch\" href=\"{http}/next.html\">"_s;
        QTest::newRow("frame") << u"<iframe src=\"{http}/frame.html\"></iframe>"_s;
        QTest::newRow("object") << u"<object data=\"{http}/object.html\"></object>"_s;
        QTest::newRow("video with a poster") << u"<video src=\"{http}/movie.mp4\" poster=\"{http}/poster.png\" autoplay></video>"_s;
        QTest::newRow("background in a style attribute")
            << u"<div style=\"background-image: url({http}/back.png)\">배경</div>"_s;
        QTest::newRow("image inside SVG") << u"<svg><image href=\"{http}/svg.png\" width=\"9\" height=\"9\"/></svg>"_s;
        QTest::newRow("refresh to another address") << u"<meta http-equiv=\"refresh\" content=\"0; url={http}/away.html\">"_s;
    }

    void nothing_is_fetched_from_outside()
    {
        QFETCH(QString, markup);
        CountingServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QString address = u"127.0.0.1:%1"_s.arg(server.serverPort());
        RequestRecorder recorder;
        markup.replace(u"{http}"_s, u"http://"_s + address).replace(u"{https}"_s, u"https://"_s + address);
        QWebEngineView *view = show_document(markup + u"\n\n본문"_s, &recorder);
        QVERIFY(view);
        const QUrl shown = view->url();
        // Each image has loaded or failed, its fetch made or refused.
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(view, u"Array.from(document.images).every(image => image.complete)"_s).toBool(), 10000);
        QVERIFY(view_settles(view));
        view->page()->setUrlRequestInterceptor(nullptr);
        QCOMPARE(server.connections, 0);
        for (const QUrl &url : std::as_const(recorder.passed))
            QVERIFY2(url.scheme() == shown.scheme(), qPrintable(url.toString()));
        QCOMPARE(view->url(), shown);
        QVERIFY(page_text(view).contains(u"본문"_s));
    }

    // A click hands web and mail links to the browser, and nothing else leaves the page.
    void the_preview_stays_on_the_document_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("clicked"); // the element clicked; empty when the page acts alone
        QTest::addColumn<QString>("opened");  // what the browser is given; empty for nothing
        const QString link = u"a"_s;
        QTest::newRow("web link") << u"[바깥](https://example.org/page)"_s << link << u"https://example.org/page"_s;
        QTest::newRow("mail link") << u"[메일](mailto:kim@example.org)"_s << link << u"mailto:kim@example.org"_s;
        QTest::newRow("web link for a new window")
            << u"<a href=\"https://example.org/new\" target=\"_blank\">새 창</a>"_s << link << QString();
        QTest::newRow("local file link") << u"[파일](file:///etc/hostname)"_s << link << QString();
        QTest::newRow("script link") << u"<a href=\"javascript:document.title='ran'\">스크립트</a>"_s << link
                                     << QString();
        QTest::newRow("relative link") << u"[다른 문서](other.md)"_s << link << QString();
        QTest::newRow("link to another preview page") << u"[미리보기](tolvane-preview:elsewhere)"_s << link
                                                      << QString();
        QTest::newRow("link within the page") << u"[아래로](#end)\n\n<a id=\"end\">끝</a>"_s << link << QString();
        QTest::newRow("link within the page under a base of the document's own")
            << u"<base href=\"https://example.org/\">\n\n[아래로](#end)\n\n<a id=\"end\">끝</a>"_s << link << QString();
        QTest::newRow("form sent by its button")
            << u"<form action=\"https://example.org/form\"><button>보내기</button></form>"_s << u"button"_s
            << QString();
        QTest::newRow("refresh to another preview page")
            << u"<meta http-equiv=\"refresh\" content=\"0; url=tolvane-preview:elsewhere\">"_s << QString()
            << QString();
    }

    void the_preview_stays_on_the_document()
    {
        QFETCH(QString, markup);
        QFETCH(QString, clicked);
        QFETCH(QString, opened);
        BrowserStandIn browser;
        const QStringList schemes = {u"http"_s, u"https"_s, u"mailto"_s, u"file"_s};
        for (const QString &scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, &browser, "open");
        const auto restore_handlers = qScopeGuard([&] {
            for (const QString &scheme : schemes)
                QDesktopServices::unsetUrlHandler(scheme);
        });
        // A web link of the test's own, clicked last: the browser is given it after whatever
        // came of the click before.
        const QUrl last_link(u"https://example.org/last"_s);
        QWebEngineView *view = show_document(markup + u"\n\n본문 [마지막](%1)"_s.arg(last_link.toString()));
        QVERIFY(view);
        const QUrl shown = view->url();
        if (!clicked.isEmpty())
            QVERIFY(click_element(view, clicked));
        QVERIFY(view_settles(view));
        QVERIFY(click_element(view, u"a[href=\"%1\"]"_s.arg(last_link.toString())));
        const QList<QUrl> expected = opened.isEmpty() ? QList<QUrl>{last_link} : QList<QUrl>{QUrl(opened), last_link};
        QTRY_COMPARE_WITH_TIMEOUT(browser.opened, expected, 10000);
        QVERIFY(view_settles(view));
        QCOMPARE(view->url().adjusted(QUrl::RemoveFragment), shown);
        QVERIFY(page_text(view).contains(u"본문"_s));
        QVERIFY(view->title() != u"ran"_s);
    }

    // The table of contents that READMEs write: each link scrolls the preview to its heading,
    // and the editing area follows.
    void in_page_links_scroll_to_their_heading_data()
    {
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<int>("heading"); // in the order of the page
        QTest::addColumn<int>("paragraphs"); // after each heading
        QTest::newRow("Hangul heading with punctuation") << u"#둘째-제목"_s << 1 << 60;
        QTest::newRow("repeated heading") << u"#반복-1"_s << 3 << 60;
        QTest::newRow("capitals and a code span") << u"#api-설명"_s << 4 << 60;
        QTest::newRow("percent-encoded") << u"#%EB%91%98%EC%A7%B8-%EC%A0%9C%EB%AA%A9"_s << 1 << 60;
        // The view has emptied the parts far below the link, those of the headings among them.
        QTest::newRow("repeated heading, far below") << u"#반복-1"_s << 3 << 600;
    }

    void in_page_links_scroll_to_their_heading()
    {
        QFETCH(QString, anchor);
        QFETCH(int, heading);
        QFETCH(int, paragraphs);
        const QString filler = u"채우는 문단입니다.\n\n"_s.repeated(paragraphs);
        const QStringList headings = {u"# 첫 제목"_s, u"## 둘째 제목!"_s, u"## 반복"_s, u"## 반복"_s,
                                      u"## API `설명`"_s};
        const QString text = u"[이동](%1)\n\n"_s.arg(anchor) + headings.join(u"\n\n"_s + filler) + u"\n\n"_s + filler;
        QWebEngineView *view = show_document(text);
        QVERIFY(view);
        // The link is clicked where the reader sees it, at the top of both panes.
        EditorWindow *window = EditorWindow::instances().last();
        window->editing_area()->moveCursor(QTextCursor::Start);
        QVERIFY(settles(window));
        QCOMPARE(evaluate(view, u"window.scrollY"_s).toInt(), 0);
        QVERIFY(click_element(view, u"a"_s));
        // Whether the heading stands at the view's top (not in a part that stands emptied).
        const QString at_top = QString(BLOCK_ELEMENTS + u".filter(e => /^h[12]$/.test(e.localName)).map(e => e.isConnected"
                                                        u" && Math.abs(e.getBoundingClientRect().top) < 2)[%1]"_s)
                                   .arg(heading);
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(view, at_top).toBool(), 10000);
        QVERIFY(!view->url().hasFragment());

        // The editing area shows the heading's line at its top.
        qsizetype at = -1;
        for (int i = 0; i <= heading; ++i)
            at = text.indexOf(headings[i], at + 1);
        const double line = text.first(at).count(u'\n');
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(window->editing_area()->top_line() - line) <= 1, 10000);
    }

    // "Select all" in the preview and a copy take the whole text, that of the parts the view
    // held emptied with it; once nothing is selected, the far parts are emptied again.
    void a_copy_of_everything_holds_the_emptied_parts()
    {
        QString text;
        for (int i = 0; i < 3000; ++i)
            text += u"문단 %1: 한글과 English가 섞인 글.\n\n"_s.arg(i);
        QWebEngineView *view = show_document(text + u"마지막 문단"_s);
        QVERIFY(view);
        EditorWindow::instances().last()->show();
        QVERIFY(evaluate(view, EMPTIED_PARTS).toInt() > 5);
        view->setFocus();
        view->triggerPageAction(QWebEnginePage::SelectAll);
        const QString selected = u"document.getSelection().toString()"_s;
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(view, selected).toString().contains(u"마지막 문단"_s), 10000);
        QVERIFY(evaluate(view, selected).toString().contains(u"문단 1500: 한글과"_s));
        QApplication::clipboard()->clear();
        view->triggerPageAction(QWebEnginePage::Copy);
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::clipboard()->text().contains(u"마지막 문단"_s), 10000);
        QVERIFY(QApplication::clipboard()->text().contains(u"문단 1500: 한글과"_s));

        run_in_page(view, u"document.getSelection().removeAllRanges();"_s);
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(view, EMPTIED_PARTS).toInt() > 5, 10000);
    }

    // A link to another document opens it in a window of its own, once; a missing one says so.
    void links_to_local_documents_open_them()
    {
        QVERIFY(QDir().mkpath(path(u"linked/notes"_s)));
        QVERIFY(write_file(path(u"linked/notes/other.md"_s), "# 다른 문서\n"));
        QVERIFY(write_file(path(u"linked/up.md"_s), "# 위 문서\n"));
        QVERIFY(write_file(path(u"linked/notes/picture.png"_s), "not a document"));
        const QString document = path(u"linked/notes/doc.md"_s);
        QVERIFY(write_file(document, "[다른](other.md)\n\n[위](../up.md)\n\n[없는](없는%20문서.md)\n\n"
                                     "[그림](picture.png)\n\n본문\n"));
        QWebEngineView *view = show_file(document);
        QVERIFY(view);
        EditorWindow *window = EditorWindow::instances().last();
        const auto opened = [](const QString &file) {
            qsizetype count = 0;
            for (const EditorWindow *shown : EditorWindow::instances())
                count += shown->document_path() && QFileInfo(*shown->document_path()) == QFileInfo(file);
            return count;
        };

        QVERIFY(click_element(view, u"a[href=\"other.md\"]"_s));
        QTRY_COMPARE_WITH_TIMEOUT(opened(path(u"linked/notes/other.md"_s)), 1, 10000);
        QVERIFY(click_element(view, u"a[href=\"../up.md\"]"_s));
        QTRY_COMPARE_WITH_TIMEOUT(opened(path(u"linked/up.md"_s)), 1, 10000);
        // Clicked again, the window that has it comes up; no second one opens.
        QVERIFY(click_element(view, u"a[href=\"other.md\"]"_s));
        QVERIFY(click_element(view, u"a[href^=\"%EC\"]"_s));
        QTRY_COMPARE_WITH_TIMEOUT(window->status_text(), u"링크한 파일이 없습니다: "_s + path(u"linked/notes/없는 문서.md"_s),
                                  10000);
        QCOMPARE(opened(path(u"linked/notes/other.md"_s)), 1);
        QVERIFY(click_element(view, u"a[href=\"picture.png\"]"_s));
        QTRY_VERIFY_WITH_TIMEOUT(window->status_text().startsWith(u"Markdown이나 텍스트 문서가 아니어서"_s), 10000);
        QCOMPARE(EditorWindow::instances().size(), 3);
        QCOMPARE(window->document_path(), std::optional(document));
    }

    // {root} stands for the folder that holds the document's folder, doc/.
    void images_beside_the_document_show_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<int>("width"); // the image's natural width; 0 for none shown
        QTest::newRow("image beside the document") << u"![그림](images/a.png)"_s << 37;
        QTest::newRow("raw image") << u"<img src=\"images/a.png\">"_s << 37;
        QTest::newRow("dot segments within the folder") << u"![그림](images/../images/./a.png)"_s << 37;
        QTest::newRow("SVG as an image") << u"![그림](drawing.svg)"_s << 19;
        QTest::newRow("link to an image out of the folder") << u"![그림](linked-out.png)"_s << 0;
        QTest::newRow("path out of the folder") << u"![그림](../outside.png)"_s << 0;
        QTest::newRow("encoded dot segments") << u"![그림](%2e%2e/outside.png)"_s << 0;
        QTest::newRow("encoded slash") << u"![그림](..%2Foutside.png)"_s << 0;
        QTest::newRow("absolute path") << u"![그림]({root}/outside.png)"_s << 0;
        QTest::newRow("file URL") << u"![그림](file://{root}/outside.png)"_s << 0;
        QTest::newRow("text file named like an image") << u"![그림](x.png)"_s << 0;
        QTest::newRow("link to a file that is no image") << u"![그림](hostname.png)"_s << 0;
        QTest::newRow("another view's page") << u"![그림](/)"_s << 0;
    }

    void images_beside_the_document_show()
    {
        QFETCH(QString, markup);
        QFETCH(int, width);
        QTemporaryDir root;
        const QString doc = root.filePath(u"doc"_s);
        QVERIFY(QDir().mkpath(doc + u"/images"_s));
        QVERIFY(write_image(doc + u"/images/a.png"_s, 37));
        QVERIFY(write_image(root.filePath(u"outside.png"_s), 41));
        QVERIFY(write_file(doc + u"/x.png"_s, "not an image\n"));
        QVERIFY(write_file(doc + u"/drawing.svg"_s,
                           "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"19\" "
                           "height=\"7\"><rect width=\"19\" height=\"7\"/></svg>\n"));
        QVERIFY(QFile::link(root.filePath(u"outside.png"_s), doc + u"/linked-out.png"_s));
        QVERIFY(QFile::link(u"/etc/hostname"_s, doc + u"/hostname.png"_s));
        const QString document = doc + u"/문서.md"_s;
        QVERIFY(write_file(document, (markup.replace(u"{root}"_s, root.path()) + u"\n\n본문"_s).toUtf8()));
        QWebEngineView *view = show_file(document);
        QVERIFY(view);
        QCOMPARE(first_image_width(view), width);
    }

    // Nothing is beside an untitled document; a changed image shows with the next refresh.
    void images_follow_the_document()
    {
        QTemporaryDir root;
        QVERIFY(write_image(root.filePath(u"a.png"_s), 37));
        QWebEngineView *untitled = show_document(u"![그림](a.png)"_s);
        QVERIFY(untitled);
        QCOMPARE(first_image_width(untitled), 0);

        const QString document = root.filePath(u"문서.md"_s);
        QVERIFY(write_file(document, "![그림](a.png)\n\n문단\n"));
        QWebEngineView *view = show_file(document);
        QVERIFY(view);
        QCOMPARE(first_image_width(view), 37);
        QVERIFY(write_image(root.filePath(u"a.png"_s), 53));
        // Typed into another block, which a refresh could patch in alone.
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        QPlainTextEdit *editing_area = EditorWindow::instances().last()->editing_area();
        QTest::keyClick(editing_area, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editing_area, u"x"_s);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(first_image_width(view), 53);
    }

    // In the home folder, "../" reaches the user's other folders, but no link leads out of it.
    void images_above_the_document_show_inside_the_home_folder_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<int>("width");
        QTest::newRow("two folders up") << u"![그림](../../pictures/a.png)"_s << 23;
        QTest::newRow("above the home folder") << u"![그림](../../../outside.png)"_s << 0;
        QTest::newRow("link out of the home folder") << u"![그림](linked-out.png)"_s << 0;
    }

    void images_above_the_document_show_inside_the_home_folder()
    {
        QFETCH(QString, markup);
        QFETCH(int, width);
        QTemporaryDir root;
        const QString home = root.filePath(u"home"_s);
        const QString doc = home + u"/notes/doc"_s;
        QVERIFY(QDir().mkpath(doc) && QDir().mkpath(home + u"/pictures"_s));
        QVERIFY(write_image(home + u"/pictures/a.png"_s, 23));
        QVERIFY(write_image(root.filePath(u"outside.png"_s), 41));
        QVERIFY(QFile::link(root.filePath(u"outside.png"_s), doc + u"/linked-out.png"_s));
        const QByteArray real_home = qgetenv("HOME");
        qputenv("HOME", home.toLocal8Bit());
        const auto restore_home = qScopeGuard([&] { qputenv("HOME", real_home); });
        const QString document = doc + u"/문서.md"_s;
        QVERIFY(write_file(document, (markup + u"\n\n본문"_s).toUtf8()));
        QWebEngineView *view = show_file(document);
        QVERIFY(view);
        QCOMPARE(first_image_width(view), width);
    }

    // An image missing when the page asked for it shows at the next refresh once it is there.
    void a_missing_image_shows_once_it_is_there()
    {
        QTemporaryDir root;
        const QString document = root.filePath(u"문서.md"_s);
        QVERIFY(write_file(document, "![그림](later.png)\n\n문단\n"));
        QWebEngineView *view = show_file(document);
        QVERIFY(view);
        QCOMPARE(first_image_width(view), 0);
        QVERIFY(write_image(root.filePath(u"later.png"_s), 29));
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        QPlainTextEdit *editing_area = EditorWindow::instances().last()->editing_area();
        QTest::keyClick(editing_area, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editing_area, u"x"_s);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(first_image_width(view), 29);
    }

    // Where the page's "Malgun Gothic" is missing, its sans-serif has Hangul, so that Hangul
    // text takes no per-character fallback; the page's own style is as written.
    void hangul_is_set_in_a_face_that_has_it()
    {
        QWebEngineView *view = show_document(u"한글 문단"_s);
        QVERIFY(view);
        const QString sans_serif = view->page()->settings()->fontFamily(QWebEngineSettings::SansSerifFont);
        QVERIFY2(QFontDatabase::hasFamily(u"Malgun Gothic"_s)
                     || QFontDatabase::writingSystems(sans_serif).contains(QFontDatabase::Korean),
                 qPrintable(sans_serif));
        QVERIFY(evaluate(view, u"document.head.innerHTML"_s).toString().contains(u"'Malgun Gothic','맑은 고딕',sans-serif"_s));
    }

    // The view's own rules: Korean broken between words, and the dark theme's colours, which
    // last through patches and loads; the page's style stays as it is exported and printed.
    void the_view_styles_the_page_without_changing_it()
    {
        QWebEngineView *view = show_document(u"대한민국의 주권은 국민에게 있고, 모든 권력은 국민으로부터 나온다.\n"_s);
        QVERIFY(view);
        auto *window = EditorWindow::instances().last();
        const auto computed = [view](const QString &selector, const QString &property) {
            return evaluate(view, u"getComputedStyle(document.querySelector('%1')).%2"_s.arg(selector, property)).toString();
        };
        QCOMPARE(computed(u"body"_s, u"wordBreak"_s), u"keep-all"_s);
        QCOMPARE(computed(u"body"_s, u"overflowWrap"_s), u"anywhere"_s);
        QCOMPARE(computed(u"body"_s, u"color"_s), u"rgb(34, 34, 34)"_s);
        const QString page_style = u"<style>"_s + evaluate(view, u"document.querySelector('style').textContent"_s).toString()
                                   + u"</style>"_s;
        QCOMPARE(u"\n"_s + page_style + u"\n"_s, PREVIEW_CSS);

        window->toggle_dark_theme();
        const auto scope = qScopeGuard([window] { window->toggle_dark_theme(); });
        QTRY_COMPARE_WITH_TIMEOUT(computed(u"body"_s, u"color"_s), u"rgb(216, 218, 223)"_s, 10000);
        QCOMPARE(computed(u"html"_s, u"backgroundColor"_s), u"rgb(30, 31, 34)"_s);
        QCOMPARE(computed(u"body"_s, u"wordBreak"_s), u"keep-all"_s);

        QTest::keyClick(window->editing_area(), Qt::Key_Return);
        QTest::keyClicks(window->editing_area(), u"# Heading"_s);
        QTRY_VERIFY_WITH_TIMEOUT(page_text(view).contains(u"Heading"_s), 10000);
        QCOMPARE(computed(u"h1"_s, u"color"_s), u"rgb(124, 183, 255)"_s);
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        view->page()->triggerAction(QWebEnginePage::Reload);
        QVERIFY(loaded.wait(10000));
        QTRY_COMPARE_WITH_TIMEOUT(computed(u"body"_s, u"color"_s), u"rgb(216, 218, 223)"_s, 10000);
    }

    // Both panes zoom together, also with Control and the wheel over the view, whose own zoom
    // never runs; the zoom outlasts a load.
    void the_view_zooms_with_the_editing_area()
    {
        QWebEngineView *view = show_document(u"# 확대\n\n문단"_s);
        QVERIFY(view);
        auto *window = EditorWindow::instances().last();
        window->zoom_in();
        QCOMPARE(view->zoomFactor(), 1.1);
        QTRY_VERIFY_WITH_TIMEOUT(view->focusProxy(), 10000);
        QWidget *surface = view->focusProxy();
        const QPointF inside(surface->width() / 2.0, surface->height() / 2.0);
        QWheelEvent wheel(inside, surface->mapToGlobal(inside), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(surface, &wheel);
        QCOMPARE(window->zoom_percent(), 120);
        QCOMPARE(view->zoomFactor(), 1.2);

        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        view->page()->triggerAction(QWebEnginePage::Reload);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(view->zoomFactor(), 1.2);
        QTRY_COMPARE_WITH_TIMEOUT(qRound(evaluate(view, u"window.devicePixelRatio"_s).toDouble() * 100), 120, 10000);
    }

    // Hidden, the view lays the page out without width; shown again, it stands at the editing
    // area's place once laid out at its own.
    void the_preview_shown_again_stands_at_the_editing_areas_place()
    {
        QString text;
        for (int i = 0; i < 300; ++i)
            text += u"## 절 %1\n\n문단 %1\n\n"_s.arg(i);
        QWebEngineView *view = show_document(text);
        QVERIFY(view);
        auto *window = EditorWindow::instances().last();
        window->toggle_preview();
        window->editing_area()->set_top_line(400); // the heading of section 100
        window->toggle_preview();
        const QString heading_top = u"document.querySelectorAll('h2')[100].getBoundingClientRect().top"_s;
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(evaluate(view, heading_top).toDouble()) < 2, 10000);
    }

    void the_scroll_position_survives_a_refresh()
    {
        QString text;
        for (int i = 0; i < 400; ++i)
            text += u"문단 %1\n\n"_s.arg(i);
        QWebEngineView *view = show_document(text);
        QVERIFY(view);
        // Read in the page itself: the position that Qt WebEngine reports is not updated
        // under every window system.
        const QString scrolled = u"window.scrollY"_s;
        run_in_page(view, u"window.scrollTo(0, 1500);"_s);
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, scrolled).toInt(), 1500, 10000);

        auto *window = EditorWindow::instances().last();
        // Typed where the editing area shows, which the preview follows, so that it does not scroll.
        EditingArea *editing_area = window->editing_area();
        editing_area->setTextCursor(editing_area->cursorForPosition(QPoint(0, 0)));
        for (const QString &typed : {u"alpha"_s, u"beta"_s}) {
            QTest::keyClicks(window->editing_area(), typed);
            QTRY_VERIFY_WITH_TIMEOUT(page_text(view).contains(typed), 10000);
            // Restored to the same content, which may lie a few pixels off the old offset.
            QTRY_VERIFY_WITH_TIMEOUT(qAbs(evaluate(view, scrolled).toInt() - 1500) <= 20, 10000);
        }
        // Refreshes replace the page: the view's history does not grow with each one.
        QCOMPARE(view->history()->count(), 1);
    }
};

HTML_VIEW_TEST_MAIN(TestHtmlView)

#include "tst_html_view.moc"
