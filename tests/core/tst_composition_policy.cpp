// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/composition_policy.h"

#include <QTest>

#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Place = CompositionPolicy::Place;
using Reaction = CompositionPolicy::Reaction;

// A text field and the rest of the program as the policy's reactions leave them: what each
// received as text, with '^' where a click on the field acted.
struct Outcome {
    QString field;
    QString elsewhere;
};

class Simulation
{
public:
    // One step of a recorded order: "preedit 한", "commit 한", "hide" (an input-method event
    // with neither), each to the field or, with "@", to the object that has the focus after
    // it; "press", "release", "move", "dblclick" on the field; "key"; "focus-out" (to another
    // window, the preview, another field, a dialog); "popup" (a menu takes the focus); "wait".
    void step(const QString &step)
    {
        const bool elsewhere = step.endsWith(u'@');
        const QStringList words = QString(step).remove(u'@').split(u' ');
        const QString &kind = words.first();
        const QString text = words.value(1);
        const Place place = elsewhere ? Place::Elsewhere : Place::Field;
        if (kind == u"preedit")
            apply(policy.input_method(place, text, {}), {});
        else if (kind == u"commit")
            apply(policy.input_method(place, {}, text), [=, this] { (elsewhere ? out.elsewhere : out.field) += text; });
        else if (kind == u"hide")
            apply(policy.input_method(place, {}, {}), {});
        else if (kind == u"key")
            apply(policy.key_press(), {});
        else if (kind == u"focus-out")
            apply(policy.focus_lost(false), {});
        else if (kind == u"popup")
            apply(policy.focus_lost(true), {});
        else if (kind == u"wait")
            apply(policy.wait_over(), {});
        else
            mouse(kind);
    }

    CompositionPolicy policy;
    Outcome out;
    int finish_requests = 0;

private:
    void mouse(const QString &kind)
    {
        const bool press = kind == u"press" || kind == u"dblclick";
        apply(policy.mouse(press), [=, this] {
            if (press)
                out.field += u'^';
        }, kind);
    }

    void apply(const Reaction &reaction, const std::function<void()> &deliver, const QString &mouse_event = {})
    {
        if (reaction.commit_syllable)
            out.field += policy.syllable();
        if (reaction.finish_composition)
            ++finish_requests;
        switch (reaction.event) {
        case Reaction::Event::Deliver:
            if (deliver)
                deliver();
            break;
        case Reaction::Event::Hold:
            held << mouse_event;
            break;
        case Reaction::Event::Drop:
            break;
        }
        // Held events go through the policy again, as the guard sends them.
        if (reaction.replay) {
            for (const QString &event : std::exchange(held, {}))
                mouse(event);
        }
    }

    QStringList held;
};

} // namespace

class TestCompositionPolicy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The events a field received for the syllable 한, recorded with Qt 6.4.2, ibus 1.5.27
    // and ibus-hangul 1.5.4 (2-set) under X with a window manager, before the guard:
    //
    // | the user, while 한 is composed | the events, in order                                  |
    // |--------------------------------|------------------------------------------------------|
    // | clicks in the field            | press; commit 한 (Qt's copy, at the old place);       |
    // |                                | release; hide; commit 한 (the engine's, at the click) |
    // | double-clicks in the field     | as a click, then double click, release                |
    // | activates another window       | commit 한 (Qt's copy); focus-out; (focus-in there);   |
    // |                                | hide@; commit 한@ (the engine's); hide@               |
    // | clicks into another window     | commit 한; focus-out; (press, release there); hide@;  |
    // |                                | commit 한@                                            |
    // | clicks the preview             | commit 한; focus-out; commit 한@ (into the page)      |
    // | clicks a dialog's other field  | commit 한; focus-out; (press, release there); hide@;  |
    // |                                | commit 한@                                            |
    // | presses Alt+Tab                | hide; commit 한 (ibus-hangul's own, on Alt); key;     |
    // |                                | focus-out                                             |
    // | clicks the menu bar            | popup; commit 한 (Qt's copy); hide@; commit 한@ (menu)|
    //
    // ("@": to the object that has the focus then.) A click that the guard holds makes no
    // copy: told to finish, ibus hides the syllable and commits it. Each row below is one of these orders,
    // or that of an input method that answers otherwise, and ends with the syllable once,
    // where it was composed, with any click acting after it.
    void recorded_orders_leave_the_syllable_once_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("elsewhere");
        const QStringList composing = {u"preedit ㅎ"_s, u"preedit 하"_s, u"preedit 한"_s};
        // Clicks on the field, which the policy holds until the input method has committed.
        QTest::newRow("click; ibus hides the syllable, then commits it")
            << composing + QStringList{u"press"_s, u"release"_s, u"hide"_s, u"commit 한"_s, u"hide"_s} << u"한^"_s
            << QString();
        QTest::newRow("double click, the second click after the commit")
            << composing + QStringList{u"press"_s, u"release"_s, u"hide"_s, u"commit 한"_s, u"dblclick"_s, u"release"_s}
            << u"한^^"_s << QString();
        QTest::newRow("double click, both clicks before the commit")
            << composing + QStringList{u"press"_s, u"release"_s, u"dblclick"_s, u"release"_s, u"hide"_s, u"commit 한"_s}
            << u"한^^"_s << QString();
        QTest::newRow("drag, the button held past the commit")
            << composing + QStringList{u"press"_s, u"move"_s, u"hide"_s, u"commit 한"_s, u"move"_s, u"release"_s}
            << u"한^"_s << QString();
        QTest::newRow("click; the input method commits at once")
            << composing + QStringList{u"press"_s, u"commit 한"_s, u"release"_s} << u"한^"_s << QString();
        QTest::newRow("click; the syllable hidden and dropped")
            << composing + QStringList{u"press"_s, u"release"_s, u"hide"_s, u"wait"_s, u"wait"_s} << u"한^"_s
            << QString();
        QTest::newRow("click; nothing comes") << composing + QStringList{u"press"_s, u"release"_s, u"wait"_s, u"wait"_s}
                                              << u"한^"_s << QString();
        QTest::newRow("click; the commit comes after the wait")
            << composing + QStringList{u"press"_s, u"release"_s, u"wait"_s, u"hide"_s, u"commit 한"_s} << u"한^"_s
            << QString();
        QTest::newRow("click; the focus goes elsewhere before the commit")
            << composing + QStringList{u"press"_s, u"release"_s, u"focus-out"_s, u"hide@"_s, u"commit 한@"_s}
            << u"한^"_s << QString();
        // Focus changes: Qt commits its copy in the field on the way out; the engine's
        // commit follows into the new focus, or now and then into the field itself.
        QTest::newRow("another window activated or clicked, the preview clicked, a dialog opened")
            << composing + QStringList{u"commit 한"_s, u"focus-out"_s, u"hide@"_s, u"commit 한@"_s, u"hide@"_s}
            << u"한"_s << QString();
        QTest::newRow("the engine's commit comes to the field before the focus moves")
            << composing + QStringList{u"commit 한"_s, u"hide"_s, u"commit 한"_s, u"focus-out"_s} << u"한"_s
            << QString();
        QTest::newRow("the engine's commit comes to the field after the focus moved")
            << composing + QStringList{u"commit 한"_s, u"focus-out"_s, u"hide"_s, u"commit 한"_s} << u"한"_s
            << QString();
        QTest::newRow("the same syllable typed next where the focus went")
            << composing
                + QStringList{u"commit 한"_s, u"focus-out"_s, u"hide@"_s, u"commit 한@"_s, u"preedit ㅎ@"_s,
                              u"preedit 한@"_s, u"commit 한@"_s}
            << u"한"_s << u"한"_s;
        QTest::newRow("another syllable typed where the focus went, its copy not yet in")
            << composing + QStringList{u"commit 한"_s, u"focus-out"_s, u"preedit ㄱ@"_s, u"commit 글@"_s} << u"한"_s
            << u"글"_s;
        QTest::newRow("Alt+Tab: ibus-hangul commits on Alt by itself")
            << composing + QStringList{u"hide"_s, u"commit 한"_s, u"key"_s, u"focus-out"_s, u"hide@"_s} << u"한"_s
            << QString();
        QTest::newRow("focus lost with the syllable still shown")
            << composing + QStringList{u"focus-out"_s, u"hide@"_s, u"commit 한@"_s} << u"한"_s << QString();
        QTest::newRow("a menu opened from the menu bar: Qt's copy after the focus went to it")
            << composing + QStringList{u"popup"_s, u"commit 한"_s, u"hide@"_s, u"commit 한@"_s, u"hide@"_s}
            << u"한"_s << QString();
        QTest::newRow("a menu opens: the composition goes on")
            << composing + QStringList{u"popup"_s, u"preedit 한"_s, u"commit 한"_s} << u"한"_s << QString();
        // What must not be taken for a copy.
        QTest::newRow("the same syllable typed twice")
            << composing + QStringList{u"commit 한"_s} + composing + QStringList{u"commit 한"_s} << u"한한"_s
            << QString();
        QTest::newRow("the same text committed again after the wait")
            << QStringList{u"commit 한"_s, u"wait"_s, u"commit 한"_s} << u"한한"_s << QString();
        QTest::newRow("the same text committed again after a key")
            << QStringList{u"commit 한"_s, u"key"_s, u"commit 한"_s} << u"한한"_s << QString();
        QTest::newRow("a click on the field when nothing is composed")
            << QStringList{u"commit 한"_s, u"press"_s, u"release"_s} << u"한^"_s << QString();
    }

    void recorded_orders_leave_the_syllable_once()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, field);
        QFETCH(QString, elsewhere);
        Simulation simulation;
        for (const QString &step : std::as_const(steps))
            simulation.step(step);
        QCOMPARE(simulation.out.field, field);
        QCOMPARE(simulation.out.elsewhere, elsewhere);
        simulation.step(u"wait"_s);
        QVERIFY(!simulation.policy.waiting());
    }

    // A click asks the input method once to finish the syllable, never for a syllable that
    // is not being composed; and the wait runs exactly while something is awaited.
    void a_click_asks_the_input_method_once()
    {
        Simulation simulation;
        for (const QString &step : {u"preedit 한"_s, u"press"_s, u"release"_s, u"dblclick"_s})
            simulation.step(step);
        QCOMPARE(simulation.finish_requests, 1);
        QVERIFY(simulation.policy.waiting());
        simulation.step(u"commit 한"_s);
        QCOMPARE(simulation.policy.state(), CompositionPolicy::State::Idle);
        QVERIFY(!simulation.policy.waiting());
        simulation.step(u"press"_s);
        QCOMPARE(simulation.finish_requests, 1);
    }

    void the_wait_starts_with_each_awaited_copy()
    {
        CompositionPolicy policy;
        QVERIFY(!policy.input_method(Place::Field, u"한"_s, {}).start_wait);
        QVERIFY(policy.input_method(Place::Field, {}, u"한"_s).start_wait);
        QVERIFY(policy.focus_lost(false).start_wait);
        QCOMPARE(policy.state(), CompositionPolicy::State::AwaitingEcho);
        QVERIFY(!policy.input_method(Place::Elsewhere, {}, {}).start_wait);
        QVERIFY(policy.waiting());
    }
};

QTEST_GUILESS_MAIN(TestCompositionPolicy)
#include "tst_composition_policy.moc"
