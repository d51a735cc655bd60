// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The preview moves only when the view moves it. A document's markup cannot bring the
// navigations below (the tag filter neutralises meta refreshes, and page scripts are off), so
// here they are started from the application's own world, as a page that got past the filter
// would start them: what refuses them is the view itself.
#include "webengine/html_view_test.h"
#include "webengine/view_support.h"

#include <QDir>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// How the loads of a page ended, in order: a navigation refused before it reached the
// network ends as stopped.
class LoadEnds final : public QObject
{
public:
    QList<QWebEngineLoadingInfo::LoadStatus> ends;

    explicit LoadEnds(QWebEnginePage *page)
    {
        connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
            if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
                ends.append(info.status());
        });
    }
};

// Marks the document shown, so that a test can tell whether it is still the same one.
const QString MARK = u"document.documentElement.dataset.guarded = 'same';"_s;
const QString MARKED = u"document.documentElement.dataset.guarded === 'same'"_s;

QString meta_refresh(const QString &content)
{
    return u"const meta = document.createElement('meta'); meta.httpEquiv = 'refresh';"
           u" meta.content = '%1'; document.head.append(meta);"_s.arg(content);
}

QString form_sent(const QString &method, const QString &action)
{
    return u"const form = document.createElement('form'); form.method = '%1'; form.action = %2;"
           u" document.body.append(form); form.submit();"_s.arg(method, action);
}

QString link_followed(const QString &href, const QString &target)
{
    return u"const link = document.createElement('a'); link.href = %1; link.target = '%2';"
           u" document.body.append(link); link.click();"_s.arg(href, target);
}

} // namespace

class TestNavigationGuard : public HtmlViewTest
{
    Q_OBJECT

    EditorWindow *window = nullptr;
    QWebEngineView *view = nullptr;

    // A window showing `text` in its HTML view, once the page has loaded.
    bool show_document(const QString &text)
    {
        window = new EditorWindow(context);
        view = view_of(window);
        if (!view)
            return false;
        QSignalSpy loaded(view, &QWebEngineView::loadFinished);
        type_text(text);
        return load_succeeds(loaded);
    }

    // Added at the end of the text, as a paste would add it.
    void type_text(const QString &text)
    {
        QTextCursor cursor(window->editing_area()->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
        QTest::keyClick(window->editing_area(), Qt::Key_End);
    }

    bool page_shows(const QString &text) { return page_text(view).contains(text); }

private Q_SLOTS:
    // Each row's script starts one navigation of the page's own; `{page}` stands for the page's
    // address and `{elsewhere}` for another page of the preview's scheme.
    void the_page_cannot_move_the_preview_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("refresh of the page itself") << meta_refresh(u"0"_s);
        QTest::newRow("refresh to the web") << meta_refresh(u"0;url=https://example.org/"_s);
        QTest::newRow("refresh to another preview page") << meta_refresh(u"0;url={elsewhere}"_s);
        QTest::newRow("form sent to the web") << form_sent(u"get"_s, u"'https://example.org/form'"_s);
        QTest::newRow("form posted to the page itself") << form_sent(u"post"_s, u"'{page}'"_s);
        QTest::newRow("link with a target of the whole window") << link_followed(u"'{elsewhere}'"_s, u"_top"_s);
        QTest::newRow("link with a target of its own frame") << link_followed(u"'{page}?again'"_s, u"_self"_s);
        QTest::newRow("location set") << u"location.href = '{page}?moved';"_s;
        QTest::newRow("location reloaded") << u"location.reload();"_s;
    }

    void the_page_cannot_move_the_preview()
    {
        QFETCH(QString, script);
        QVERIFY(show_document(u"본문"_s));
        const QUrl shown = view->url();
        script.replace(u"{page}"_s, shown.toString()).replace(u"{elsewhere}"_s, u"tolvane-preview:/elsewhere/"_s);
        LoadEnds loads(view->page());
        run_in_page(view, MARK + script);
        QTRY_COMPARE_WITH_TIMEOUT(loads.ends.size(), 1, 20000);
        QCOMPARE(loads.ends.first(), QWebEngineLoadingInfo::LoadStoppedStatus);
        QCOMPARE(view->url(), shown);
        QVERIFY(evaluate(view, MARKED).toBool());
        QVERIFY(page_shows(u"본문"_s));

        // The next edit still shows, on the same page.
        type_text(u" 이어서"_s);
        QTRY_VERIFY_WITH_TIMEOUT(page_shows(u"본문 이어서"_s), 20000);
        QCOMPARE(view->url(), shown);
    }

    // Going back needs a page before this one: the document saved into another folder has
    // pages of another address, which the view loads as its own.
    void going_back_is_refused_and_the_views_own_loads_pass()
    {
        QVERIFY(show_document(u"첫 장"_s));
        const QUrl first = view->url();
        QVERIFY(QDir(folder.path()).mkpath(u"saved"_s));
        dialogs.chosen_files.enqueue(path(u"saved/document.md"_s));
        QVERIFY(window->save_file_as());
        LoadEnds loads(view->page());
        type_text(u" 저장 뒤"_s);
        QTRY_COMPARE_WITH_TIMEOUT(loads.ends.size(), 1, 20000);
        QCOMPARE(loads.ends.first(), QWebEngineLoadingInfo::LoadSucceededStatus);
        const QUrl saved = view->url();
        QVERIFY(saved != first);
        QVERIFY(page_shows(u"첫 장 저장 뒤"_s));
        QCOMPARE(view->history()->count(), 2);

        run_in_page(view, MARK + u"history.back();"_s);
        QTRY_COMPARE_WITH_TIMEOUT(loads.ends.size(), 2, 20000);
        QCOMPARE(loads.ends.last(), QWebEngineLoadingInfo::LoadStoppedStatus);
        QCOMPARE(view->url(), saved);
        QVERIFY(evaluate(view, MARKED).toBool());

        // A reload of the page is the view's own too: a fresh document of the same address.
        view->page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
        QTRY_COMPARE_WITH_TIMEOUT(loads.ends.size(), 3, 20000);
        QCOMPARE(loads.ends.last(), QWebEngineLoadingInfo::LoadSucceededStatus);
        QCOMPARE(view->url(), saved);
        QVERIFY(!evaluate(view, MARKED).toBool());
        QVERIFY(page_shows(u"첫 장 저장 뒤"_s));
    }
};

HTML_VIEW_TEST_MAIN(TestNavigationGuard)
#include "tst_navigation_guard.moc"
