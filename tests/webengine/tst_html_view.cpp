#include "test_support.h"

#include "rendering/html_view_module.h"
#include "rendering/markdown.h"
#include "rendering/preview_page.h"

#include <QApplication>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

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

QString page_text(QWebEngineView *view)
{
    QString text;
    bool done = false;
    view->page()->toPlainText([&](const QString &result) {
        text = result;
        done = true;
    });
    (void)QTest::qWaitFor([&] { return done; }, 10000);
    return text;
}

void run_in_page(QWebEngineView *view, const QString &script)
{
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

} // namespace

class TestHtmlView : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    AppContext context;

    // A window showing `text`, once its page has loaded.
    QWebEngineView *show_document(const QString &text)
    {
        auto *window = new EditorWindow(context);
        auto *view = qobject_cast<QWebEngineView *>(window->preview_pane()->widget());
        if (!view)
            return nullptr;
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        QTextCursor cursor(window->editing_area()->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
        QTest::keyClick(window->editing_area(), Qt::Key_End);
        // Chromium lays out a page of several megabytes in seconds here.
        if (!loaded.wait(120000) || !loaded.last().first().toBool())
            return nullptr;
        return view;
    }

private Q_SLOTS:
    void initTestCase()
    {
        init_window_tests();
        context.dialogs = &dialogs;
        context.settings = settings_in(folder);
        QString error;
        context.create_html_view = load_html_view_module(&error);
        QVERIFY2(context.create_html_view, qPrintable(error));
        context.HAS_HTML_VIEW = true;
    }

    void cleanup() { close_all_windows(); }

    // Pages above 2 MB cannot be handed to the view directly; ours are served.
    void a_large_document_renders()
    {
        QString text;
        for (int i = 0; text.size() < 1'000'000; ++i)
            text += u"## 제목 %1\n\n**굵게** 그리고 *기울임*, `코드`와 [링크](https://example.org).\n\n"_s.arg(i);
        text += u"마지막 문단"_s;
        QWebEngineView *view = show_document(text);
        QVERIFY(view);
        QVERIFY(build_preview_page(render_markdown(text)).toUtf8().size() > 2'200'000);
        QVERIFY(page_text(view).trimmed().endsWith(u"마지막 문단"_s));
    }

    void scripts_do_not_run()
    {
        QWebEngineView *view = show_document(u"<script>document.title = 'ran';</script>\n\n본문"_s);
        QVERIFY(view);
        QTest::qWait(200);
        QVERIFY(view->title() != u"ran"_s);
    }

    void nothing_is_fetched_from_outside()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QString base = u"http://127.0.0.1:%1"_s.arg(server.serverPort());
        QWebEngineView *view = show_document(u"![그림](%1/image.png)\n\n<link rel=\"stylesheet\" href=\"%1/style.css\">\n"
                                             u"<iframe src=\"%1/frame.html\"></iframe>"_s.arg(base));
        QVERIFY(view);
        QTest::qWait(500);
        QVERIFY(!server.hasPendingConnections());
    }

    void a_clicked_link_opens_in_the_browser()
    {
        BrowserStandIn browser;
        QDesktopServices::setUrlHandler(u"https"_s, &browser, "open");
        QWebEngineView *view = show_document(u"[바깥](https://example.org/page)"_s);
        QVERIFY(view);
        const QUrl shown = view->url();
        run_in_page(view, u"document.querySelector('a').click();"_s);
        QTRY_COMPARE_WITH_TIMEOUT(browser.opened.size(), 1, 10000);
        QCOMPARE(browser.opened.first(), QUrl(u"https://example.org/page"_s));
        QTest::qWait(200);
        QCOMPARE(view->url(), shown);
        QDesktopServices::unsetUrlHandler(u"https"_s);
    }

    void the_scroll_position_survives_a_refresh()
    {
        QString text;
        for (int i = 0; i < 400; ++i)
            text += u"문단 %1\n\n"_s.arg(i);
        QWebEngineView *view = show_document(text);
        QVERIFY(view);
        run_in_page(view, u"window.scrollTo(0, 1500);"_s);
        QTRY_VERIFY_WITH_TIMEOUT(view->page()->scrollPosition().y() > 1000, 10000);

        auto *window = EditorWindow::instances().last();
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        QTest::keyClick(window->editing_area(), Qt::Key_End);
        QVERIFY(loaded.wait(10000));
        QTRY_VERIFY_WITH_TIMEOUT(view->page()->scrollPosition().y() > 1000, 10000);
    }
};

int main(int argc, char *argv[])
{
    prepare_html_view_environment();
    QApplication application(argc, argv);
    TestHtmlView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_html_view.moc"
