// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/export_document.h"
#include "rendering/markdown.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// A document's own script, each piece adding its mark to the page's title when it runs; the
// raw form is the markup the piece would be without the converter's filter.
struct Payload {
    QString markdown;
    QString raw;
};

const QList<Payload> PAYLOADS = {
    {u"<img src=\"missing.png\" onerror=\"document.title += ' onerror'\">"_s, {}},
    {u"<svg onload=\"document.title += ' onload'\"></svg>"_s, {}},
    {u"<details open ontoggle=\"document.title += ' ontoggle'\">d</details>"_s, {}},
    {u"<a href=\"javascript:void(document.title += ' raw link')\">a</a>"_s, {}},
    {u"<a href=\"java&Tab;script:void(document.title += ' tab link')\">b</a>"_s, {}},
    {u"[c](<javascript:void(document.title += ' Markdown link')>)"_s,
     u"<a href=\"javascript:void(document.title += ' Markdown link')\">c</a>"_s},
};

const QStringList MARKS = {u"onerror"_s, u"onload"_s, u"ontoggle"_s, u"raw link"_s, u"tab link"_s,
                           u"Markdown link"_s};

// Run by the test once the page has loaded: it stands in for the browser's print dialog, presses
// the page's print button and follows every link that would run script.
const QString HARNESS = uR"js(<script>
window.addEventListener('load', () => {
  window.print = () => { document.documentElement.dataset.printed = 'yes'; };
  document.querySelector('button.no-print').click();
  for (const link of document.querySelectorAll('a'))
    if (link.protocol === 'javascript:') link.click();
});
</script>
)js"_s;

// The page Chromium holds once its scripts and timers are done, or nothing.
QString page_after_scripts(const QString &chromium, const QTemporaryDir &folder, const QString &page)
{
    const QString path = folder.filePath(u"page.html"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    QString with_harness = page;
    with_harness.replace(u"</body>"_s, HARNESS + u"</body>"_s);
    file.write(with_harness.toUtf8());
    file.close();
    QProcess browser;
    browser.start(chromium, {u"--headless"_s, u"--no-sandbox"_s, u"--disable-gpu"_s,
                             u"--user-data-dir="_s + folder.filePath(u"profile"_s),
                             u"--virtual-time-budget=3000"_s, u"--dump-dom"_s,
                             QUrl::fromLocalFile(path).toString()});
    if (!browser.waitForFinished(60000))
        return {};
    return QString::fromUtf8(browser.readAllStandardOutput());
}

QString title_of(const QString &page)
{
    static const QRegularExpression title(u"<title>(.*)</title>"_s);
    return title.match(page).captured(1);
}

} // namespace

class TestPrintedPage final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QString error;
        QVERIFY2(load_markdown_parser(&error), qPrintable(error));
    }

    // In a real browser with scripts on, as Print opens the page.
    void the_printed_page_runs_no_document_script()
    {
        const QString chromium = QStandardPaths::findExecutable(u"chromium"_s);
        if (chromium.isEmpty())
            QSKIP("Chromium is not installed");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString document;
        QString raw_body;
        for (const Payload &payload : PAYLOADS) {
            document += payload.markdown + u"\n\n"_s;
            raw_body += (payload.raw.isEmpty() ? payload.markdown : payload.raw) + u"\n"_s;
        }

        // The same pieces unfiltered: each one runs, so the harness sees what runs.
        const QString unfiltered = page_after_scripts(chromium, folder, fill_export_template(u"문서"_s, raw_body));
        QVERIFY(unfiltered.contains(u"data-printed=\"yes\""_s));
        for (const QString &mark : MARKS)
            QVERIFY2(title_of(unfiltered).contains(mark), qPrintable(mark));

        const QString printed =
            page_after_scripts(chromium, folder, fill_export_template(u"문서"_s, render_markdown(document)));
        QCOMPARE(title_of(printed), u"문서"_s);
        QVERIFY(printed.contains(u"data-printed=\"yes\""_s));
    }
};

QTEST_GUILESS_MAIN(TestPrintedPage)

#include "tst_printed_page.moc"
