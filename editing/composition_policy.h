// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// How long a text field waits for the input method to commit a syllable it was told to
// finish, and for the copy of a syllable it committed on its way out to arrive, in ms.
inline constexpr int COMPOSITION_WAIT_MS = 500;

// What a text field does with each event while an input method composes a syllable in it,
// so that the syllable ends up in the text exactly once, where it was composed.
//
// Two habits of Qt's ibus plug-in would otherwise double it. A mouse press in the field
// makes Qt commit its own copy of the syllable at the old place and ask the engine to
// finish, and the engine then commits the syllable again, at the click. A focus change (an
// other window, a dialog, another field, the preview) makes Qt commit its copy in the field
// that loses the focus, and the engine's commit follows into whatever gains it. So a press
// is held back while the engine is told to finish, and delivered once its commit is in; and
// after a commit on the way out, the next identical commit is dropped wherever it lands.
//
// The events are those of one field: the one that composes, or last composed. Input-method
// events to any other object are passed as `Place::Elsewhere`.
class CompositionPolicy final
{
public:
    enum class State {
        Idle,
        Composing,        // a syllable is shown, not yet in the text
        Committed,        // the syllable has just been committed
        AwaitingCommit,   // a click waits for the input method to commit the syllable
        AwaitingEcho,     // the syllable is in the text; a copy of it may still come
    };
    enum class Place { Field, Elsewhere };

    struct Reaction {
        enum class Event { Deliver, Hold, Drop };
        Event event = Event::Deliver;
        bool commit_syllable = false;    // first commit the syllable seen, in the field
        bool finish_composition = false; // ask the input method to commit what it composes
        bool replay = false;             // once this event is in, deliver the held ones
        bool start_wait = false;         // (re)start the wait that ends with wait_over()
    };

    Reaction input_method(Place place, const QString &preedit, const QString &commit);
    // A mouse event on the field: a press, or anything after it (move, release, double
    // click, context menu).
    Reaction mouse(bool press);
    Reaction key_press();
    // A popup (a menu) takes the focus without ending the composition.
    Reaction focus_lost(bool to_popup);
    // COMPOSITION_WAIT_MS have passed since a reaction last started the wait.
    Reaction wait_over();

    State state() const { return _state; }
    // Whether a wait is running: for a commit, or for a copy of one.
    bool waiting() const;
    // The syllable being composed, or the last one committed.
    const QString &syllable() const { return _syllable; }

private:
    Reaction enter(State state, Reaction reaction);
    Reaction commit_seen_and_replay();

    State _state = State::Idle;
    QString _syllable;
};
