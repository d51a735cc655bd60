// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/html_view_state.h"
#include "rendering/view_parts.h"

#include <QHash>
#include <QTest>

#include <deque>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// One event and the actions that the state must answer it with, written as the describe()
// below writes them, joined by ", ".
struct Step {
    QString event;
    QString actions;
};

// A page of `count` paragraphs of about 600 bytes, the one at `changed` written otherwise.
PreviewPage page_of(qsizetype count, qsizetype changed = -1, const QByteArray &change = "바뀐")
{
    PreviewPage page;
    for (qsizetype i = 0; i < count; ++i) {
        page.body += "<p>" + (i == changed ? change : "문단") + ' ' + QByteArray::number(i) + ' '
                     + QByteArray(580, 'x') + "</p>\n";
        page.blocks.append(BodyBlock{page.body.size()});
    }
    return page;
}

// Small pages of ten blocks, and large ones that load in pieces.
const QHash<QString, PreviewPage> &pages()
{
    static const QHash<QString, PreviewPage> pages = {
        {u"A"_s, page_of(10)},
        {u"A1"_s, page_of(10, 3)},
        {u"A2"_s, page_of(10, 3, "또 바뀐")},
        {u"B"_s, page_of(4)},
        {u"L"_s, page_of(3000)},
        {u"L1"_s, page_of(3000, 5)},
    };
    return pages;
}

QString describe(const ViewAction &action)
{
    if (const auto *load = std::get_if<view_action::Load>(&action))
        return load->fresh ? u"fresh load"_s : u"load"_s;
    if (const auto *patch = std::get_if<view_action::Patch>(&action)) {
        const BlockRun &run = patch->patch.run;
        return u"patch %1-%2+%3"_s.arg(run.first).arg(run.removed).arg(run.added);
    }
    if (const auto *piece = std::get_if<view_action::AddPiece>(&action))
        return u"piece %1+%2"_s.arg(piece->shown).arg(piece->count);
    if (std::holds_alternative<view_action::PageChanging>(action))
        return u"changing"_s;
    return u"settled %1"_s.arg(std::get<view_action::PageSettled>(action).blocks.size());
}

// Plays the view around the state: the scheme that serves the newest page published, the
// page's URL, and the renderer that answers the scripts in the order they were sent.
class View final : public HtmlViewFacts
{
public:
    QString take(const QString &event)
    {
        const QString name = event.section(u' ', 1);
        if (event.startsWith(u"give "_s)) {
            _published = pages().value(name);
            return perform(_state.page_given(_published));
        }
        if (event == u"started"_s)
            return perform(_state.load_started());
        if (event == u"served"_s) {
            serve();
            return {};
        }
        if (event == u"loaded"_s || event == u"failed"_s) {
            if (!_served)
                serve();
            const bool loaded = event == u"loaded"_s;
            _url_shown = _url_shown || loaded;
            const ServedPage served = *std::exchange(_served, std::nullopt);
            return perform(_state.load_finished(loaded, served.page, served.blocks));
        }
        if (event == u"answer"_s || event == u"wrong answer"_s) {
            if (_scripts.empty())
                qFatal("no script to answer");
            const Script script = _scripts.front();
            _scripts.pop_front();
            return perform(_state.answered(script.ticket, event == u"answer"_s ? script.planned : QVariantList{-1, -1}));
        }
        if (event == u"gone"_s)
            return perform(_state.renderer_gone());
        if (event == u"moved"_s)
            _url_shown = false;
        else if (event == u"images changed"_s)
            _images_changed = true;
        else
            qFatal("unknown event: %s", qPrintable(event));
        return {};
    }

    const HtmlViewState &state() const { return _state; }

    bool shows_page_url() const override { return _url_shown; }
    bool images_changed() const override { return _images_changed; }
    double layout_width() const override { return 800; }

private:
    struct Script {
        quint64 ticket;
        QVariantList planned; // the answer of a page that is as the state believes
    };
    struct ServedPage {
        PreviewPage page;
        qsizetype blocks;
    };

    // As the scheme answers the request for the view's page.
    void serve()
    {
        const qsizetype top = std::exchange(_top_next, false) && loads_in_pieces(_published)
                                  ? part_size(_published, 0)
                                  : _published.blocks.size();
        _served = ServedPage{_published, top};
    }

    QString perform(const ViewActions &actions)
    {
        QStringList described;
        for (const ViewAction &action : actions) {
            described.append(describe(action));
            if (const auto *load = std::get_if<view_action::Load>(&action)) {
                _top_next = load->fresh;
                _served.reset();
            } else if (const auto *patch = std::get_if<view_action::Patch>(&action)) {
                const qsizetype before = patch->patch.elements_before.value();
                _scripts.push_back({patch->ticket, {before, patch->patch.elements_after.value()}});
            } else if (const auto *piece = std::get_if<view_action::AddPiece>(&action)) {
                _scripts.push_back({piece->ticket, {piece->shown, piece->shown + piece->count}});
            }
        }
        return described.join(u", "_s);
    }

    HtmlViewState _state{*this};
    PreviewPage _published;
    bool _top_next = false;
    std::optional<ServedPage> _served;
    std::deque<Script> _scripts;
    bool _url_shown = false;
    bool _images_changed = false;
};

// The pieces in which the large page's rest follows its first part.
const QString L_PIECES = [] {
    QStringList pieces;
    const PreviewPage &page = pages().value(u"L"_s);
    for (qsizetype shown = part_size(page, 0); shown < page.blocks.size();) {
        qsizetype count = 0;
        next_parts_html(page, shown, 800, &count);
        pieces.append(u"piece %1+%2"_s.arg(shown).arg(count));
        shown += count;
    }
    return pieces.join(u", "_s);
}();

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestHtmlViewState final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixture_loads_in_two_pieces()
    {
        QCOMPARE(L_PIECES.count(u"piece"_s), 2);
    }

    void page_work_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<bool>("idle"); // after the last step
        const QList<Step> a_shown = {{u"give A"_s, u"changing, fresh load"_s}, {u"loaded"_s, u"settled 10"_s}};
        const QList<Step> l_adding = {
            {u"give L"_s, u"changing, fresh load"_s},
            {u"loaded"_s, u"settled %1, changing, %2"_s.arg(part_size(pages().value(u"L"_s), 0)).arg(L_PIECES)},
        };
        const QList<Step> a1_patching = a_shown + QList<Step>{{u"give A1"_s, u"changing, patch 3-1+1"_s}};

        QTest::newRow("the first page loads fresh") << a_shown << true;
        QTest::newRow("a load not finished") << a_shown.first(1) << false;
        QTest::newRow("an edit is patched in") << a1_patching + QList<Step>{{u"answer"_s, u"settled 10"_s}} << true;
        QTest::newRow("a patch not answered") << a1_patching << false;
        QTest::newRow("the same page again is nothing to do") << a_shown + QList<Step>{{u"give A"_s, u""_s}} << true;
        QTest::newRow("most blocks changed: a reload")
            << a_shown + QList<Step>{{u"give B"_s, u"changing, load"_s}, {u"loaded"_s, u"settled 4"_s}} << true;
        QTest::newRow("a page given after the request, during the load, is patched in after it")
            << QList<Step>{{u"give A"_s, u"changing, fresh load"_s}, {u"served"_s, u""_s}, {u"give A1"_s, u""_s},
                           {u"loaded"_s, u"settled 10, changing, patch 3-1+1"_s}, {u"answer"_s, u"settled 10"_s}}
            << true;
        QTest::newRow("a page given before the request is what the load brings")
            << QList<Step>{{u"give A"_s, u"changing, fresh load"_s}, {u"give A1"_s, u""_s}, {u"loaded"_s, u"settled 10"_s}}
            << true;
        QTest::newRow("pages given in bursts during a patch: only the newest waits")
            << a1_patching
                   + QList<Step>{{u"give B"_s, u""_s}, {u"give A"_s, u""_s}, {u"give A2"_s, u""_s},
                                 {u"answer"_s, u"settled 10, changing, patch 3-1+1"_s}, {u"answer"_s, u"settled 10"_s}}
            << true;
        QTest::newRow("a wrong answer reloads")
            << a1_patching + QList<Step>{{u"wrong answer"_s, u"changing, load"_s}, {u"loaded"_s, u"settled 10"_s}} << true;
        QTest::newRow("a load the engine starts during a patch makes its answer stale")
            << a1_patching
                   + QList<Step>{{u"started"_s, u"changing"_s}, {u"answer"_s, u""_s}, {u"loaded"_s, u"settled 10"_s}}
            << true;
        QTest::newRow("a load the engine starts brings the newest page, and what waits after it")
            << a_shown
                   + QList<Step>{{u"started"_s, u"changing"_s}, {u"started"_s, u""_s}, {u"served"_s, u""_s},
                                 {u"give A1"_s, u""_s}, {u"loaded"_s, u"settled 10, changing, patch 3-1+1"_s}}
            << false;
        QTest::newRow("the answer of a patch given up is not taken for the next one's")
            << a1_patching
                   + QList<Step>{{u"started"_s, u"changing"_s}, {u"loaded"_s, u"settled 10"_s},
                                 {u"give A2"_s, u"changing, patch 3-1+1"_s}, {u"answer"_s, u""_s}}
            << false;
        QTest::newRow("renderer gone during a load")
            << a_shown.first(1) + QList<Step>{{u"gone"_s, u"changing, fresh load"_s}, {u"loaded"_s, u"settled 10"_s}}
            << true;
        QTest::newRow("renderer gone during a patch; its late answer is stale")
            << a1_patching
                   + QList<Step>{{u"gone"_s, u"changing, load"_s}, {u"answer"_s, u""_s}, {u"loaded"_s, u"settled 10"_s}}
            << true;
        QTest::newRow("a failed load shows nothing, and the next page loads")
            << QList<Step>{{u"give A"_s, u"changing, fresh load"_s}, {u"failed"_s, u"settled 0"_s},
                           {u"give A1"_s, u"changing, fresh load"_s}, {u"loaded"_s, u"settled 10"_s}}
            << true;
        QTest::newRow("a failed load with a page waiting loads it")
            << QList<Step>{{u"give A"_s, u"changing, fresh load"_s}, {u"served"_s, u""_s}, {u"give A1"_s, u""_s},
                           {u"failed"_s, u"settled 0, changing, fresh load"_s}}
            << false;
        QTest::newRow("a document saved elsewhere loads its new URL")
            << a_shown + QList<Step>{{u"moved"_s, u""_s}, {u"give A1"_s, u"changing, fresh load"_s}} << false;
        QTest::newRow("changed images reload") << a_shown
                                                      + QList<Step>{{u"images changed"_s, u""_s},
                                                                    {u"give A1"_s, u"changing, load"_s}}
                                               << false;
        QTest::newRow("a large page: its top, then the pieces")
            << l_adding + QList<Step>{{u"answer"_s, u""_s}, {u"answer"_s, u"settled 3000"_s}} << true;
        QTest::newRow("a large page with a piece not answered") << l_adding + QList<Step>{{u"answer"_s, u""_s}} << false;
        QTest::newRow("an edit during the pieces waits until the page is whole")
            << l_adding
                   + QList<Step>{{u"give L1"_s, u""_s}, {u"answer"_s, u""_s},
                                 {u"answer"_s, u"settled 3000, changing, patch 5-1+1"_s}, {u"answer"_s, u"settled 3000"_s}}
            << true;
        QTest::newRow("a wrong piece reloads the page whole")
            << l_adding
                   + QList<Step>{{u"wrong answer"_s, u"changing, load"_s}, {u"answer"_s, u""_s},
                                 {u"loaded"_s, u"settled 3000"_s}}
            << true;
        QTest::newRow("renderer gone during the pieces: a reload brings the page whole")
            << l_adding
                   + QList<Step>{{u"gone"_s, u"changing, load"_s}, {u"give L1"_s, u""_s}, {u"answer"_s, u""_s},
                                 {u"answer"_s, u""_s}, {u"loaded"_s, u"settled 3000"_s}}
            << true;
        QTest::newRow("a load the engine starts during the pieces serves the page whole")
            << l_adding + QList<Step>{{u"started"_s, u"changing"_s}, {u"loaded"_s, u"settled 3000"_s}, {u"answer"_s, u""_s}}
            << true;
    }

    void page_work()
    {
        QFETCH(const QList<Step>, steps);
        QFETCH(const bool, idle);
        View view;
        for (const Step &step : steps)
            QCOMPARE(u"%1 → %2"_s.arg(step.event, view.take(step.event)), u"%1 → %2"_s.arg(step.event, step.actions));
        QCOMPARE(view.state().idle(), idle);
    }
};

QTEST_GUILESS_MAIN(TestHtmlViewState)
#include "tst_html_view_state.moc"
