// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rendering/html_view_state.h"
#include "rendering/view_parts.h"

#include <QHash>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <deque>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

// One event and the actions that the state must answer it with, written as the describe()
// below writes them, joined by ", ".
struct Step {
    // A word or two naming the event, some with arguments after a space, as View::take() reads
    // them: "give A1", "placed 300", "asked 8 900".
    QString event;
    // Empty when the state must do nothing, which is checked as strictly as any action.
    QString actions;
};

// A page of `count` paragraphs of about 600 bytes, the one at `changed` written otherwise.
PreviewPage page_of(qsizetype count, qsizetype changed = -1, const QByteArray &change = "바뀐")
{
    PreviewPage page;
    for (qsizetype i = 0; i < count; ++i) {
        // The number makes each block unlike the others, so that a comparison of two pages finds
        // exactly the changed one. Block 0 is 597 bytes long, as the Korean word takes six bytes
        // in UTF-8. With `changed` at -1 no block differs.
        page.body += "<p>" + (i == changed ? change : "문단") + ' ' + QByteArray::number(i) + ' '
                     + QByteArray(580, 'x') + "</p>\n";
        // A block is known by the offset where it ends, so its text has to be in the body first:
        // the first block ends at 597.
        page.blocks.append(BodyBlock{page.body.size()});
    }
    return page;
}

// Small pages of ten blocks, and large ones that load in pieces.
const QHash<QString, PreviewPage> &pages()
{
    // A, A1 and A2 differ from each other in block 3 alone, L and L1 in block 5, which is why the
    // patches below read "3-1+1" and "5-1+1". B is the first four blocks of A. A name that is not
    // listed gives an empty page.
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

// Writes an action in the short form the steps use. Tickets are left out, so the tables do not
// depend on how they are numbered.
QString describe(const ViewAction &action)
{
    if (const auto *load = std::get_if<view_action::Load>(&action))
        return load->fresh ? u"fresh load"_s : u"load"_s;
    if (const auto *patch = std::get_if<view_action::Patch>(&action)) {
        const BlockRun &run = patch->patch.run;
        // First block, blocks removed, blocks added: "patch 3-1+1" replaces the one block at 3
        // with one other.
        return u"patch %1-%2+%3"_s.arg(run.first).arg(run.removed).arg(run.added);
    }
    // Blocks already shown, then blocks added: "piece 100+40" brings blocks 100 to 139.
    if (const auto *piece = std::get_if<view_action::AddPiece>(&action))
        return u"piece %1+%2"_s.arg(piece->shown).arg(piece->count);
    if (const auto *place = std::get_if<view_action::Place>(&action)) {
        // The wanted block and the number of blocks sent with it, which is the top part's while a
        // large page is still incomplete.
        return u"place %1 of %2%3"_s.arg(place->place.block)
            .arg(place->blocks.count)
            .arg(place->lines > 0 ? u" within a line"_s : QString());
    }
    if (std::holds_alternative<view_action::Ask>(action))
        return u"ask"_s;
    if (const auto *report = std::get_if<view_action::Report>(&action))
        return u"report %1"_s.arg(report->place.block);
    // What is left is the question about the width. Another kind of action needs its own branch
    // above, or it would be written as this one.
    return u"width?"_s;
}

// Plays the view around the state: the scheme that serves the newest page published, the
// page's URL, and the renderer that answers the scripts in the order they were sent.
class View final : public HtmlViewFacts
{
public:
    // Without a listener the state asks nothing when the view scrolls; the event "unheard"
    // switches back to that.
    View() { _state.set_reporting(true); }

    // Plays one event into the state and returns the actions it answered with, in their written
    // form. Events that only change what the view is or serves return an empty string.
    QString take(const QString &event)
    {
        const QString name = event.section(u' ', 1);
        if (event.startsWith(u"give "_s)) {
            // Published before the state hears of it, so a load that the state starts for this
            // page, or one still to be served, finds the newest page in serve().
            _published = pages().value(name);
            return perform(_state.page_given(_published));
        }
        if (event == u"started"_s) {
            // A load the engine starts by itself. Loads the state asks for are noted in perform()
            // instead.
            _loading = true;
            return perform(_state.load_started());
        }
        if (event == u"served"_s) {
            // Fixes what the running load will bring. A page given after this step is not in it,
            // while one given before it is.
            serve();
            return {};
        }
        if (event == u"loaded"_s || event == u"failed"_s) {
            // Steps may leave out "served"; the page is then taken at the last moment, so
            // everything given during the load is already in it.
            if (!_served)
                serve();
            const bool loaded = event == u"loaded"_s;
            // A failed load does not take away a URL shown before, and does not count as showing
            // one.
            _url_shown = _url_shown || loaded;
            // Cleared before the state is told, because its answer may be another load, for which
            // perform() sets the flag again.
            _loading = false;
            // Emptied so that the next load is served anew and not with this page.
            const ServedPage served = *std::exchange(_served, std::nullopt);
            return perform(_state.load_finished(loaded, served.page, served.blocks));
        }
        if (event == u"answer"_s || event == u"wrong answer"_s) {
            const Script script = oldest(_scripts);
            // Answers come in the order the scripts were sent, also for scripts the state has
            // given up, so a late answer carries its old ticket. The wrong answer is a pair of
            // counts no page can have.
            return perform(_state.answered(script.ticket, event == u"answer"_s ? script.planned : QVariantList{-1, -1}));
        }
        if (event == u"gone"_s)
            return perform(_state.renderer_gone());
        const QStringList words = event.split(u' ');
        // Only the block differs between the places wanted here; the other fields are the same for
        // each.
        if (words[0] == u"want"_s)
            return perform(_state.place_wanted(BlockPlace{words[1].toLongLong(), false, 0, 2}));
        // The view tells the offset that a placement moved it to, after the answer or before.
        if (words[0] == u"placed"_s) {
            const double offset = words[1].toDouble();
            // A view that already stands at the offset does not scroll and will tell nothing.
            // Otherwise a "scrolled" event is still to come, which finish_all() delivers.
            if (offset != _offset)
                _scroll_due = offset;
            return perform(_state.placed(oldest(_places).ticket, offset));
        }
        if (words[0] == u"scrolled"_s) {
            _offset = words[1].toDouble();
            _scroll_due.reset();
            return perform(_state.scrolled(_offset));
        }
        // The block at the top and the view's offset.
        if (words[0] == u"asked"_s) {
            // The block at the top comes first and the offset last, as in "asked 8 900": block 8
            // at offset 900.
            const QVariantList answer{words[1].toLongLong(), false, 0.0, words[2].toDouble()};
            return perform(_state.asked(oldest(_questions).ticket, answer));
        }
        if (event == u"shown"_s)
            return perform(_state.shown_again());
        if (words[0] == u"width"_s)
            return perform(_state.width_answered(oldest(_width_questions).ticket, words[1] == u"fits"_s));
        // These events change only what the view knows. The state learns of a changed fact when it
        // next looks, not from the event.
        if (event == u"unheard"_s)
            _state.set_reporting(false);
        else if (event == u"moved"_s)
            _url_shown = false;
        else if (event == u"images changed"_s)
            _images_changed = true;
        else
            qFatal("unknown event: %s", qPrintable(event));
        return {};
    }

    const HtmlViewState &state() const { return _state; }

    // Whether the event can come now: answers only to what was sent, a load's end only during it.
    bool can_take(const QString &event) const
    {
        // Answering an empty queue would end the program in oldest(), so random events are
        // filtered here first.
        if (event == u"answer"_s || event == u"wrong answer"_s)
            return !_scripts.empty();
        if (event == u"loaded"_s || event == u"served"_s)
            return _loading;
        if (event.startsWith(u"placed"_s))
            return !_places.empty();
        if (event.startsWith(u"asked"_s))
            return !_questions.empty();
        if (event.startsWith(u"width"_s))
            return !_width_questions.empty();
        return true;
    }

    // Answers every script and ends every load, as a renderer that lives on would.
    void finish_all()
    {
        // Each event may cause new work, such as a patch after a load or a placement after a
        // patch, so the condition is looked at again after every one. The limit turns an endless
        // exchange into a failure with a message.
        for (int turn = 0; _loading || answers_due(); ++turn) {
            if (turn == 10'000)
                qFatal("the view never settles");
            if (!_scripts.empty())
                take(u"answer"_s);
            else if (_loading)
                take(u"loaded"_s);
            else if (!_places.empty())
                take(u"placed 300"_s);
            else if (_scroll_due)
                take(u"scrolled %1"_s.arg(*_scroll_due));
            else if (!_questions.empty())
                take(u"asked 5 300"_s);
            else
                take(u"width fits"_s);
        }
    }

    bool shows_page_url() const override { return _url_shown; }
    bool images_changed() const override { return _images_changed; }
    // l_pieces() cuts the large page for the same width. Change both together, or the expected
    // pieces no longer match those sent.
    double layout_width() const override { return 800; }

private:
    bool answers_due() const
    {
        // A scroll still due counts too, since the state is not idle before the view has told its
        // offset.
        return !_scripts.empty() || !_places.empty() || _scroll_due || !_questions.empty() || !_width_questions.empty();
    }

    struct Script {
        // Given back with the answer, so that the state can tell an answer it waits for from a
        // stale one.
        quint64 ticket;
        // Filled for patches and pieces only. For placements and questions the event itself
        // carries the answer.
        QVariantList planned; // the answer of a page that is as the state believes
    };
    struct ServedPage {
        PreviewPage page;
        // How many of the page's blocks the load brought, counted from the top.
        qsizetype blocks;
    };

    // As the scheme answers the request for the view's page.
    void serve()
    {
        // Only a fresh load of a page that loads in pieces gets the top part alone; any other load
        // gets all blocks. The flag is used up by the first load served, even if the page is
        // small, so a later reload is whole.
        const qsizetype top = std::exchange(_top_next, false) && loads_in_pieces(_published)
                                  ? part_size(_published, 0)
                                  : _published.blocks.size();
        _served = ServedPage{_published, top};
    }

    // Does what the real view would do with the actions, as far as later events depend on it:
    // notes a started load and queues each script that needs an answer. A report needs none and is
    // only described.
    QString perform(const ViewActions &actions)
    {
        QStringList described;
        for (const ViewAction &action : actions) {
            described.append(describe(action));
            if (const auto *load = std::get_if<view_action::Load>(&action)) {
                _top_next = load->fresh;
                // A new load makes a new request, so a page served to the one before it no longer
                // counts.
                _served.reset();
                _loading = true;
            } else if (const auto *patch = std::get_if<view_action::Patch>(&action)) {
                const qsizetype before = patch->patch.elements_before.value();
                // The counts of elements before and after the patch, which the page reports if it
                // was as the state believed.
                _scripts.push_back({patch->ticket, {before, patch->patch.elements_after.value()}});
            } else if (const auto *piece = std::get_if<view_action::AddPiece>(&action)) {
                // The same pair for a piece: 40 blocks added behind 100 are answered with 100 and
                // 140.
                _scripts.push_back({piece->ticket, {piece->shown, piece->shown + piece->count}});
            } else if (const auto *place = std::get_if<view_action::Place>(&action)) {
                _places.push_back({place->ticket, {}});
            } else if (const auto *ask = std::get_if<view_action::Ask>(&action)) {
                _questions.push_back({ask->ticket, {}});
            } else if (const auto *question = std::get_if<view_action::AskWidth>(&action)) {
                _width_questions.push_back({question->ticket, {}});
            }
        }
        return described.join(u", "_s);
    }

    static Script oldest(std::deque<Script> &scripts)
    {
        // A step that answers something never sent is a mistake in the table, so it stops the
        // program at once.
        if (scripts.empty())
            qFatal("no script to answer");
        // Copied before pop_front() destroys the element.
        const Script script = scripts.front();
        scripts.pop_front();
        return script;
    }

    // The state gets the view itself for the facts it asks about. It is built before the members
    // below, which the overrides read, so those facts hold only once the view is complete.
    HtmlViewState _state{*this};
    PreviewPage _published;
    // Set by a fresh load until it is served: the request then brings only the top of a large
    // page.
    bool _top_next = false;
    // What the running load brings, once the request was answered; empty before that and after the
    // load.
    std::optional<ServedPage> _served;
    std::deque<Script> _scripts; // of the page's work
    std::deque<Script> _places;
    std::deque<Script> _questions;
    std::deque<Script> _width_questions;
    bool _url_shown = false;
    bool _loading = false;
    // The offset the view last told the state, not the one a placement is about to reach.
    double _offset = 0;
    std::optional<double> _scroll_due;
    bool _images_changed = false;
};

// The sizes of the pieces in which the large page's rest follows its first part.
QList<qsizetype> l_pieces()
{
    QList<qsizetype> sizes;
    const PreviewPage &page = pages().value(u"L"_s);
    // Starts behind the first part and moves on by the size of the piece just added, as the state
    // does when it sends them.
    for (qsizetype shown = part_size(page, 0); shown < page.blocks.size(); shown += sizes.last()) {
        qsizetype count = 0;
        // Only the count is wanted here; the HTML returned is dropped.
        next_parts_html(page, shown, 800, &count);
        sizes.append(count);
    }
    return sizes;
}

// Those pieces as the state sends them.
QString l_pieces_sent()
{
    // Needs the running start of each piece as well as its size: with a top of 100 blocks, pieces
    // of 40 and 30 read "piece 100+40, piece 140+30".
    QStringList pieces;
    qsizetype shown = part_size(pages().value(u"L"_s), 0);
    for (const qsizetype count : l_pieces()) {
        pieces.append(u"piece %1+%2"_s.arg(shown).arg(count));
        shown += count;
    }
    return pieces.join(u", "_s);
}

} // namespace

// Makes a list of steps usable as a column of the test tables.
Q_DECLARE_METATYPE(QList<Step>)

class TestHtmlViewState final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixture_loads_in_two_pieces()
    {
        // The rows on large pages contain one answer for each of two pieces. If the sizes of the
        // parts change, this test tells that the fixture no longer fits, apart from any fault of
        // the state.
        QCOMPARE(l_pieces().size(), 2);
    }

    void page_work_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<qsizetype>("blocks"); // that the view holds after the last step
        QTest::addColumn<bool>("idle");
        // Common beginnings, continued by the rows: a small page shown, a large page with its
        // pieces sent but not answered, and a patch sent but not answered.
        const QList<Step> a_shown = {{u"give A"_s, u"fresh load"_s}, {u"loaded"_s, u""_s}};
        const QList<Step> l_adding = {{u"give L"_s, u"fresh load"_s}, {u"loaded"_s, l_pieces_sent()}};
        const QList<Step> a1_patching = a_shown + QList<Step>{{u"give A1"_s, u"patch 3-1+1"_s}};
        const qsizetype l_top = part_size(pages().value(u"L"_s), 0);

        QTest::newRow("the first page loads fresh") << a_shown << qsizetype(10) << true;
        // Only the first step, so the load is still running and no block is shown.
        QTest::newRow("a load not finished") << a_shown.first(1) << qsizetype(0) << false;
        QTest::newRow("an edit is patched in") << a1_patching + QList<Step>{{u"answer"_s, u""_s}} << qsizetype(10) << true;
        QTest::newRow("a patch not answered") << a1_patching << qsizetype(10) << false;
        QTest::newRow("the same page again is nothing to do")
            << a_shown + QList<Step>{{u"give A"_s, u""_s}} << qsizetype(10) << true;
        // B lacks six of the ten blocks of A.
        QTest::newRow("most blocks changed: a reload")
            << a_shown + QList<Step>{{u"give B"_s, u"load"_s}, {u"loaded"_s, u""_s}} << qsizetype(4) << true;
        // "served" comes before A1, so the load brings A and the difference has to follow as a
        // patch.
        QTest::newRow("a page given after the request, during the load, is patched in after it")
            << QList<Step>{{u"give A"_s, u"fresh load"_s}, {u"served"_s, u""_s}, {u"give A1"_s, u""_s},
                           {u"loaded"_s, u"patch 3-1+1"_s}, {u"answer"_s, u""_s}}
            << qsizetype(10) << true;
        // The same without "served": the request is answered only at the end of the load, with A1,
        // and nothing is left to patch.
        QTest::newRow("a page given before the request is what the load brings")
            << QList<Step>{{u"give A"_s, u"fresh load"_s}, {u"give A1"_s, u""_s}, {u"loaded"_s, u""_s}}
            << qsizetype(10) << true;
        // B and A are skipped without a trace. The next patch leads from A1 straight to A2; going
        // through B would have meant a reload.
        QTest::newRow("pages given in bursts during a patch: only the newest waits")
            << a1_patching
                   + QList<Step>{{u"give B"_s, u""_s}, {u"give A"_s, u""_s}, {u"give A2"_s, u""_s},
                                 {u"answer"_s, u"patch 3-1+1"_s}, {u"answer"_s, u""_s}}
            << qsizetype(10) << true;
        QTest::newRow("a wrong answer reloads")
            << a1_patching + QList<Step>{{u"wrong answer"_s, u"load"_s}, {u"loaded"_s, u""_s}} << qsizetype(10) << true;
        // The answer comes during the load with the ticket of the patch given up. The load has
        // brought A1 already, so nothing remains to be done.
        QTest::newRow("a load the engine starts during a patch makes its answer stale")
            << a1_patching + QList<Step>{{u"started"_s, u""_s}, {u"answer"_s, u""_s}, {u"loaded"_s, u""_s}}
            << qsizetype(10) << true;
        // The queue holds two scripts at the end, and the one answer goes to the older. The newer
        // patch stays open, hence not idle.
        QTest::newRow("the answer of a patch given up is not taken for the next one's")
            << a1_patching
                   + QList<Step>{{u"started"_s, u""_s}, {u"loaded"_s, u""_s}, {u"give A2"_s, u"patch 3-1+1"_s},
                                 {u"answer"_s, u""_s}}
            << qsizetype(10) << false;
        QTest::newRow("a load the engine starts brings the newest page, and what waits after it")
            << a_shown
                   + QList<Step>{{u"started"_s, u""_s}, {u"started"_s, u""_s}, {u"served"_s, u""_s},
                                 {u"give A1"_s, u""_s}, {u"loaded"_s, u"patch 3-1+1"_s}}
            << qsizetype(10) << false;
        // The load is fresh again, because no page has been shown yet. In the next row the page is
        // already there, and it is a plain load.
        QTest::newRow("renderer gone during a load")
            << a_shown.first(1) + QList<Step>{{u"gone"_s, u"fresh load"_s}, {u"loaded"_s, u""_s}} << qsizetype(10)
            << true;
        QTest::newRow("renderer gone during a patch; its late answer is stale")
            << a1_patching + QList<Step>{{u"gone"_s, u"load"_s}, {u"answer"_s, u""_s}, {u"loaded"_s, u""_s}}
            << qsizetype(10) << true;
        // No blocks, but idle: the state does not try a failed load again by itself, only when
        // another page is given or already waits.
        QTest::newRow("a failed load shows nothing")
            << QList<Step>{{u"give A"_s, u"fresh load"_s}, {u"failed"_s, u""_s}} << qsizetype(0) << true;
        QTest::newRow("after a failed load the next page loads")
            << QList<Step>{{u"give A"_s, u"fresh load"_s}, {u"failed"_s, u""_s}, {u"give A1"_s, u"fresh load"_s},
                           {u"loaded"_s, u""_s}}
            << qsizetype(10) << true;
        QTest::newRow("a failed load with a page waiting loads it")
            << QList<Step>{{u"give A"_s, u"fresh load"_s}, {u"served"_s, u""_s}, {u"give A1"_s, u""_s},
                           {u"failed"_s, u"fresh load"_s}}
            << qsizetype(0) << false;
        // The view no longer shows the page's URL, so even a change of one block cannot be patched
        // into what it holds.
        QTest::newRow("a document saved elsewhere loads its new URL")
            << a_shown + QList<Step>{{u"moved"_s, u""_s}, {u"give A1"_s, u"fresh load"_s}} << qsizetype(0) << false;
        // The same edit would be a patch if the images were as before.
        QTest::newRow("changed images reload")
            << a_shown + QList<Step>{{u"images changed"_s, u""_s}, {u"give A1"_s, u"load"_s}} << qsizetype(0) << false;
        QTest::newRow("a large page: its top, then the pieces")
            << l_adding + QList<Step>{{u"answer"_s, u""_s}, {u"answer"_s, u""_s}} << qsizetype(3000) << true;
        // The blocks count as shown piece by piece, each with its answer.
        QTest::newRow("a large page with a piece not answered")
            << l_adding + QList<Step>{{u"answer"_s, u""_s}} << l_top + l_pieces().first() << false;
        // The pieces still to come belong to L, so L1 is held back until the last of them is
        // answered and is then patched in.
        QTest::newRow("an edit during the pieces waits until the page is whole")
            << l_adding
                   + QList<Step>{{u"give L1"_s, u""_s}, {u"answer"_s, u""_s}, {u"answer"_s, u"patch 5-1+1"_s},
                                 {u"answer"_s, u""_s}}
            << qsizetype(3000) << true;
        // The reload is not fresh, so serve() gives the whole page and no pieces follow. The
        // second piece is still queued, and its answer must be ignored.
        QTest::newRow("a wrong piece reloads the page whole")
            << l_adding + QList<Step>{{u"wrong answer"_s, u"load"_s}, {u"answer"_s, u""_s}, {u"loaded"_s, u""_s}}
            << qsizetype(3000) << true;
        // Both pieces are answered late and count for nothing. L1 was given before the load was
        // served, so the load brings it and no patch follows.
        QTest::newRow("renderer gone during the pieces: a reload brings the page whole")
            << l_adding
                   + QList<Step>{{u"gone"_s, u"load"_s}, {u"give L1"_s, u""_s}, {u"answer"_s, u""_s},
                                 {u"answer"_s, u""_s}, {u"loaded"_s, u""_s}}
            << qsizetype(3000) << true;
        QTest::newRow("a load the engine starts during the pieces serves the page whole")
            << l_adding + QList<Step>{{u"started"_s, u""_s}, {u"loaded"_s, u""_s}, {u"answer"_s, u""_s}}
            << qsizetype(3000) << true;
    }

    void page_work()
    {
        QFETCH(const QList<Step>, steps);
        QFETCH(const qsizetype, blocks);
        QFETCH(const bool, idle);
        View view;
        play(view, steps);
        // Each row gets a view of its own, so nothing carries over from one row to the next.
        QCOMPARE(view.state().blocks_shown().size(), blocks);
        QCOMPARE(view.state().idle(), idle);
    }

    // Places are block 5, 6, ... of the page; the view reaches offset 300 for block 5.
    void placing_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<bool>("idle");
        const QList<Step> a_shown = {{u"give A"_s, u"fresh load"_s}, {u"loaded"_s, u""_s}};
        // The place is settled only after both the answer and the scroll to the same offset. The
        // view now stands at 300, which later rows rely on.
        const QList<Step> at_5 = a_shown
                                 + QList<Step>{{u"want 5"_s, u"place 5 of 10"_s}, {u"placed 300"_s, u""_s},
                                               {u"scrolled 300"_s, u""_s}};

        QTest::newRow("a place wanted is shown") << at_5 << true;
        // Drops the last step of at_5, the scroll.
        QTest::newRow("until the view tells its offset it is not idle") << at_5.first(4) << false;
        // The two signals may come in either order, and neither may be taken for a scroll by the
        // reader.
        QTest::newRow("the view tells its offset before the answer")
            << a_shown
                   + QList<Step>{{u"want 5"_s, u"place 5 of 10"_s}, {u"scrolled 300"_s, u""_s}, {u"placed 300"_s, u""_s}}
            << true;
        QTest::newRow("the same place again is nothing to do") << at_5 + QList<Step>{{u"want 5"_s, u""_s}} << true;
        // Block 6 is never placed: only the newest wish is kept while a placement runs.
        QTest::newRow("places wanted during a placement: the newest runs next")
            << a_shown
                   + QList<Step>{{u"want 5"_s, u"place 5 of 10"_s}, {u"want 6"_s, u""_s}, {u"want 7"_s, u""_s},
                                 {u"placed 300"_s, u"place 7 of 10"_s}, {u"placed 400"_s, u""_s},
                                 {u"scrolled 400"_s, u""_s}}
            << true;
        // Placements that follow a load or a patch are made within a line, those the caller asks
        // for directly are not.
        QTest::newRow("a place wanted during the first load is shown once it has loaded")
            << QList<Step>{{u"give A"_s, u"fresh load"_s}, {u"want 5"_s, u""_s},
                           {u"loaded"_s, u"place 5 of 10 within a line"_s}, {u"placed 300"_s, u""_s}}
            << false;
        QTest::newRow("a place wanted during a patch is shown after it, within a line")
            << a_shown
                   + QList<Step>{{u"give A1"_s, u"patch 3-1+1"_s}, {u"want 5"_s, u""_s},
                                 {u"answer"_s, u"place 5 of 10 within a line"_s}}
            << false;
        // A patch may move what lies below it, so the place is set again though nobody asked for
        // it.
        QTest::newRow("every patch places the view again, within a line")
            << at_5 + QList<Step>{{u"give A1"_s, u"patch 3-1+1"_s}, {u"answer"_s, u"place 5 of 10 within a line"_s}}
            << false;
        // The top part already holds block 5, so the place is shown before the pieces are answered
        // and once more when all 3000 blocks are there.
        QTest::newRow("the top of a large page is placed, and the whole page after the pieces")
            << QList<Step>{{u"give L"_s, u"fresh load"_s}, {u"want 5"_s, u""_s},
                           {u"loaded"_s, u"place 5 of %1 within a line, %2"_s.arg(part_size(pages().value(u"L"_s), 0))
                                                                             .arg(l_pieces_sent())},
                           {u"placed 300"_s, u""_s}, {u"answer"_s, u""_s},
                           {u"answer"_s, u"place 5 of 3000 within a line"_s}}
            << false;
        QTest::newRow("the reader scrolls: the place is reported")
            << at_5 + QList<Step>{{u"scrolled 900"_s, u"ask"_s}, {u"asked 8 900"_s, u"report 8"_s}} << true;
        // The offsets 950 and 1000 lead to a single further question, sent along with the first
        // report.
        QTest::newRow("scrolls during a question: one more question after it")
            << at_5
                   + QList<Step>{{u"scrolled 900"_s, u"ask"_s}, {u"scrolled 950"_s, u""_s}, {u"scrolled 1000"_s, u""_s},
                                 {u"asked 8 900"_s, u"report 8, ask"_s}, {u"asked 9 1000"_s, u"report 9"_s}}
            << true;
        // The place just reported counts as the wanted one, so a caller that hands it back causes
        // no movement.
        QTest::newRow("the reader's place reported is not placed again")
            << at_5
                   + QList<Step>{{u"scrolled 900"_s, u"ask"_s}, {u"asked 8 900"_s, u"report 8"_s}, {u"want 8"_s, u""_s}}
            << true;
        QTest::newRow("the reader scrolls while the view places itself: no echo")
            << a_shown
                   + QList<Step>{{u"want 5"_s, u"place 5 of 10"_s}, {u"scrolled 900"_s, u""_s}, {u"placed 300"_s, u""_s},
                                 {u"scrolled 300"_s, u""_s}}
            << true;
        // A report of block 8 would tell the listener a place that the newer wish for block 6 has
        // already replaced.
        QTest::newRow("a question asked before a placement is not answered by a report")
            << at_5
                   + QList<Step>{{u"scrolled 900"_s, u"ask"_s}, {u"want 6"_s, u"place 6 of 10"_s},
                                 {u"asked 8 900"_s, u""_s}, {u"placed 400"_s, u""_s}, {u"scrolled 400"_s, u""_s}}
            << true;
        QTest::newRow("a question asked before a patch is stale after it")
            << a_shown
                   + QList<Step>{{u"scrolled 900"_s, u"ask"_s}, {u"give A1"_s, u"patch 3-1+1"_s}, {u"answer"_s, u""_s},
                                 {u"asked 8 900"_s, u""_s}}
            << true;
        // The view stands again where it was placed, so the question already on its way has
        // nothing to report.
        QTest::newRow("a scroll that comes back to the offset placed is not reported")
            << at_5
                   + QList<Step>{{u"scrolled 900"_s, u"ask"_s}, {u"scrolled 300"_s, u""_s}, {u"asked 5 300"_s, u""_s}}
            << true;
        QTest::newRow("scrolls during a patch are the page's own")
            << at_5 + QList<Step>{{u"unheard"_s, u""_s}, {u"give A1"_s, u"patch 3-1+1"_s}, {u"scrolled 900"_s, u""_s}}
            << false;
        QTest::newRow("scrolls during a load are the page's own")
            << QList<Step>{{u"give A"_s, u"fresh load"_s}, {u"scrolled 900"_s, u""_s}, {u"loaded"_s, u""_s}} << true;
        QTest::newRow("nobody listens: no questions")
            << at_5 + QList<Step>{{u"unheard"_s, u""_s}, {u"scrolled 900"_s, u""_s}} << true;
        // The page has only four blocks, but the wanted place is passed on as it is. The scroll to
        // 300 is the offset of before the reload, not the 310 just placed, and is answered by
        // placing again; the scroll to 310 then settles it.
        QTest::newRow("a reload's late return to the reader's offset places the view again")
            << at_5
                   + QList<Step>{{u"give B"_s, u"load"_s}, {u"loaded"_s, u"place 5 of 4 within a line"_s},
                                 {u"placed 310"_s, u""_s}, {u"scrolled 300"_s, u"place 5 of 4 within a line"_s},
                                 {u"placed 310"_s, u""_s}, {u"scrolled 310"_s, u""_s}}
            << true;
        // The first "placed" answers the script sent before the renderer went and must not settle
        // the new placement, which has its own answer later.
        QTest::newRow("renderer gone during a placement: its late answer is stale")
            << a_shown
                   + QList<Step>{{u"want 5"_s, u"place 5 of 10"_s}, {u"gone"_s, u"load"_s}, {u"placed 300"_s, u""_s},
                                 {u"loaded"_s, u"place 5 of 10 within a line"_s}, {u"placed 300"_s, u""_s},
                                 {u"scrolled 300"_s, u""_s}}
            << true;
        QTest::newRow("renderer gone during a question: its late answer is stale")
            << at_5
                   + QList<Step>{{u"scrolled 900"_s, u"ask"_s}, {u"gone"_s, u"load"_s}, {u"asked 8 900"_s, u""_s},
                                 {u"loaded"_s, u"place 5 of 10 within a line"_s}}
            << false;
        // While the width falls short the question is repeated. The placement then reaches the
        // offset the view already has, so no scroll has to follow before the state is idle.
        QTest::newRow("shown again: the place goes back once the page has its width")
            << at_5
                   + QList<Step>{{u"shown"_s, u"width?"_s}, {u"width short"_s, u"width?"_s},
                                 {u"width fits"_s, u"place 5 of 10"_s}, {u"placed 300"_s, u""_s}}
            << true;
        // The second "shown" is covered by the question still open.
        QTest::newRow("shown again twice: one question at a time")
            << at_5 + QList<Step>{{u"shown"_s, u"width?"_s}, {u"shown"_s, u""_s}, {u"width fits"_s, u"place 5 of 10"_s}}
            << false;
        QTest::newRow("shown before any page: nothing to ask") << QList<Step>{{u"shown"_s, u""_s}} << true;
        QTest::newRow("shown again with no place wanted") << a_shown + QList<Step>{{u"shown"_s, u"width?"_s}, {u"width fits"_s, u""_s}}
                                                          << true;
        // The old placement stays unanswered for good, and the one after the reload must not wait
        // for it. The next two rows check the same for the two kinds of question.
        QTest::newRow("renderer gone during a placement, whose answer never comes")
            << a_shown
                   + QList<Step>{{u"want 5"_s, u"place 5 of 10"_s}, {u"gone"_s, u"load"_s},
                                 {u"loaded"_s, u"place 5 of 10 within a line"_s}}
            << false;
        // The last "ask" is the point: a question lost with the renderer must not keep new ones
        // from being sent.
        QTest::newRow("renderer gone during a question, whose answer never comes")
            << at_5
                   + QList<Step>{{u"scrolled 900"_s, u"ask"_s}, {u"gone"_s, u"load"_s},
                                 {u"loaded"_s, u"place 5 of 10 within a line"_s}, {u"placed 300"_s, u""_s},
                                 {u"scrolled 300"_s, u""_s}, {u"scrolled 900"_s, u"ask"_s}}
            << false;
        QTest::newRow("renderer gone during a question about the width, whose answer never comes")
            << at_5
                   + QList<Step>{{u"shown"_s, u"width?"_s}, {u"gone"_s, u"load"_s},
                                 {u"loaded"_s, u"place 5 of 10 within a line"_s}, {u"placed 300"_s, u""_s},
                                 {u"shown"_s, u"width?"_s}}
            << false;
        QTest::newRow("renderer gone during the questions about the width")
            << at_5
                   + QList<Step>{{u"shown"_s, u"width?"_s}, {u"gone"_s, u"load"_s}, {u"width fits"_s, u""_s},
                                 {u"loaded"_s, u"place 5 of 10 within a line"_s}, {u"placed 300"_s, u""_s}}
            << true;
    }

    void placing()
    {
        QFETCH(const QList<Step>, steps);
        QFETCH(const bool, idle);
        View view;
        play(view, steps);
        QCOMPARE(view.state().idle(), idle);
    }

    // The page's width is asked a bounded number of times: a view that never has it still places.
    void width_questions_end()
    {
        View view;
        for (const QString &event : {u"give A"_s, u"loaded"_s, u"want 5"_s, u"placed 300"_s, u"scrolled 300"_s, u"shown"_s})
            view.take(event);
        // Counts the question that "shown" has already caused in the loop above.
        int questions = 1;
        QString actions;
        // Each short answer brings another question until the state gives up and places; those
        // actions end the loop.
        while ((actions = view.take(u"width short"_s)) == u"width?"_s)
            ++questions;
        QCOMPARE(actions, u"place 5 of 10"_s);
        // The first question and a hundred repeats.
        QCOMPARE(questions, 101);
    }

    // Whatever order the events come in, once every load has ended and every script is answered
    // the view holds the newest page and has nothing left to do: no edit is lost.
    void random_orders_end_on_the_newest_page()
    {
        // Repeats of a kind, such as the six pages, make that kind more frequent in the random
        // choice.
        const QStringList events = {u"give A"_s, u"give A1"_s, u"give A2"_s, u"give B"_s, u"give L"_s,
                                    u"give L1"_s, u"started"_s, u"served"_s, u"loaded"_s, u"gone"_s,
                                    u"answer"_s, u"wrong answer"_s, u"want 5"_s, u"want 7"_s,
                                    u"placed 300"_s, u"scrolled 300"_s, u"scrolled 900"_s, u"asked 8 900"_s,
                                    u"shown"_s, u"width fits"_s, u"width short"_s};
        // A fixed seed, so that a failure comes back the same way in the next run.
        QRandomGenerator random(32);
        for (int run = 0; run < 300; ++run) {
            View view;
            QStringList taken;
            for (int step = 0; step < 24; ++step) {
                const QString &event = events[random.bounded(int(events.size()))];
                // Events that cannot come at this point are skipped, so a run may take fewer than
                // 24.
                if (view.can_take(event)) {
                    view.take(event);
                    taken.append(event);
                }
            }
            view.finish_all();
            // Searched from the end, for the page given last.
            const auto newest = std::find_if(taken.crbegin(), taken.crend(),
                                             [](const QString &event) { return event.startsWith(u"give "_s); });
            // Giving the newest page once more is the check: a view that already holds it has
            // nothing to do, while a patch or a load here means an edit was lost. A run in which
            // no page was given passes this part.
            const QString again = newest == taken.crend() ? QString() : view.take(*newest);
            // The message lists the events taken, in order, so that a failed run can be written
            // down as a row of steps.
            QVERIFY2(again.isEmpty() && view.state().idle(), qPrintable(taken.join(u", "_s) + u" → "_s + again + (view.state().idle() ? u" idle"_s : u" busy"_s)));
        }
    }

private:
    // Stops at the first step whose actions differ. QCOMPARE leaves only this function then, and
    // the calling test goes on to its own checks.
    static void play(View &view, const QList<Step> &steps)
    {
        for (const Step &step : steps)
            QCOMPARE(u"%1 → %2"_s.arg(step.event, view.take(step.event)), u"%1 → %2"_s.arg(step.event, step.actions));
    }
};

QTEST_GUILESS_MAIN(TestHtmlViewState)
#include "tst_html_view_state.moc"
