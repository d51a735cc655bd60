// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "html_tree.h"
#include "rendering/markdown.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Examples where the page differs from the suite's, on purpose or by md4c's older rules.
struct Exception {
    // Compared by text with the suite names in examples_data(), which also name the JSON files, so
    // all three must be spelled alike.
    const char *suite;
    int example;
    // Must not be empty: an empty reason reads as "no exception", and examples() would then demand
    // equality.
    const char *reason;
};

constexpr const char *TAG_FILTER = "GitHub's tag filter: script, style and textarea are text";
constexpr const char *HARD_BREAKS = "every line break is a hard one: inside raw <pre> its <br> adds a line";
constexpr const char *EXTENDED_AUTOLINKS = "GitHub's extended autolinks link the bare URL or address";

// Numbers belong to one suite's own numbering, so a suite fetched with other numbering needs this
// table redone. An entry whose number no example carries goes unnoticed, as lookups start from the
// examples.
const Exception EXCEPTIONS[] = {
    {"commonmark", 148, HARD_BREAKS},
    {"commonmark", 170, TAG_FILTER},
    {"commonmark", 171, TAG_FILTER},
    {"commonmark", 172, TAG_FILTER},
    {"commonmark", 173, TAG_FILTER},
    {"commonmark", 176, TAG_FILTER},
    {"commonmark", 178, TAG_FILTER},
    {"commonmark", 354, "md4c 0.4.8 does not count currency signs as punctuation (CommonMark 0.31 does)"},
    {"commonmark", 608, EXTENDED_AUTOLINKS},
    {"commonmark", 611, EXTENDED_AUTOLINKS},
    {"commonmark", 612, EXTENDED_AUTOLINKS},
    {"commonmark", 625, "md4c 0.4.8 keeps the older comment rule: no \"--\" inside"},
    {"commonmark", 626, "md4c 0.4.8 keeps the older comment rule: no \"<!-->\" or \"<!--->\""},
    {"gfm", 118, HARD_BREAKS},
    {"gfm", 140, TAG_FILTER},
    {"gfm", 141, TAG_FILTER},
    {"gfm", 142, TAG_FILTER},
    {"gfm", 145, TAG_FILTER},
    {"gfm", 147, TAG_FILTER},
    {"gfm", 617, EXTENDED_AUTOLINKS},
    {"gfm", 620, EXTENDED_AUTOLINKS},
    {"gfm", 621, EXTENDED_AUTOLINKS},
};

// Where scripts/fetch-markdown-suites.sh keeps the suites' examples.
QString suites_folder()
{
    // An empty variable counts as unset and falls through to the cache folder.
    const QString chosen = qEnvironmentVariable("TOLVANE_MARKDOWN_SUITES");
    if (!chosen.isEmpty())
        return chosen;
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME", QDir::homePath() + u"/.cache"_s);
    return cache + u"/tolvane/markdown-suites"_s;
}

// Gives an empty string for an example outside the table, which examples() takes as "must match".
// For ("gfm", 118) it returns the HARD_BREAKS text, while ("commonmark", 118) has no entry and
// returns nothing.
QString exception_reason(const char *suite, int example)
{
    for (const Exception &exception : EXCEPTIONS) {
        if (qstrcmp(exception.suite, suite) == 0 && exception.example == example)
            return QString::fromUtf8(exception.reason);
    }
    return {};
}

} // namespace

class TestMarkdownSuites final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other tests; if the parser fails to load, none of them
    // run.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QString error;
        QVERIFY2(load_markdown_parser(&error), qPrintable(error));
    }

    // Qt Test calls this before examples(), which then runs once for each row added here.
    void examples_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("exception");
        const QString folder = suites_folder();
        for (const char *suite : {"commonmark", "gfm"}) {
            QFile file(folder + u'/' + QLatin1StringView(suite) + u".json"_s);
            // A skip here drops examples() altogether, so a missing gfm.json also discards the
            // commonmark rows already added.
            if (!file.open(QIODevice::ReadOnly))
                QSKIP(qPrintable(u"The suites are not fetched (scripts/fetch-markdown-suites.sh): "_s + file.fileName()));
            const QJsonArray examples = QJsonDocument::fromJson(file.readAll()).array();
            // Malformed JSON, or JSON that is no array, also ends up as an empty array. Failing
            // here keeps a broken file from passing with no rows.
            QVERIFY2(!examples.isEmpty(), qPrintable(file.fileName()));
            for (const QJsonValue &value : examples) {
                const QJsonObject example = value.toObject();
                const int number = example[u"number"].toInt();
                // Suite and number lead the row's name, so a failing "gfm 118 (...)" points
                // straight to its key in EXCEPTIONS.
                QTest::addRow("%s %d (%s)", suite, number, qPrintable(example[u"section"].toString()))
                    << example[u"markdown"].toString() << example[u"html"].toString()
                    << exception_reason(suite, number);
            }
        }
    }

    // An example given as an exception must still differ, so that the table stays true.
    void examples()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, html);
        QFETCH(QString, exception);
        // Both sides go through html_tree(), so the comparison is between its results and not the
        // raw HTML strings.
        const QString ours = html_tree(render_markdown(markdown));
        const QString expected = html_tree(html);
        if (exception.isEmpty()) {
            QCOMPARE(ours, expected);
        } else {
            QVERIFY2(ours != expected, "passes now: take it out of the exceptions");
        }
    }
};

QTEST_GUILESS_MAIN(TestMarkdownSuites)

#include "tst_markdown_suites.moc"
