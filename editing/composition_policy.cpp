// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/composition_policy.h"

using Reaction = CompositionPolicy::Reaction;
using Event = Reaction::Event;

namespace {

constexpr Reaction HOLD{.event = Event::Hold};
constexpr Reaction DROP{.event = Event::Drop};

} // namespace

bool CompositionPolicy::waiting() const
{
    return _state == State::Committed || _state == State::AwaitingCommit || _state == State::AwaitingEcho;
}

Reaction CompositionPolicy::enter(State state, Reaction reaction)
{
    _state = state;
    reaction.start_wait = waiting();
    return reaction;
}

Reaction CompositionPolicy::input_method(Place place, const QString &preedit, const QString &commit)
{
    const bool here = place == Place::Field;
    if (!preedit.isEmpty()) {
        // A new composition: whatever was awaited has come or will not.
        if (here && _state != State::AwaitingCommit) {
            _syllable = preedit;
            _state = State::Composing;
            return {};
        }
        if (here) {
            _syllable = preedit;
            return commit.isEmpty() ? Reaction{} : enter(State::Composing, Reaction{.replay = true});
        }
        if (_state == State::Committed || _state == State::AwaitingEcho)
            _state = State::Idle;
        return {};
    }
    if (commit.isEmpty()) {
        // The input method hides the syllable, as it does before it commits one, or after
        // the syllable's last letter was erased.
        if (here && _state == State::Composing)
            _state = State::Idle;
        return {};
    }
    switch (_state) {
    case State::AwaitingCommit:
        if (!here)
            return {};
        _syllable = commit;
        return enter(State::Idle, Reaction{.replay = true});
    case State::AwaitingEcho:
        _state = State::Idle;
        return commit == _syllable ? DROP : Reaction{};
    case State::Committed:
        if (commit == _syllable) {
            // Committed twice with nothing in between: the second is the engine's copy of
            // a syllable that Qt committed in this field, wherever the focus is now (a menu
            // opened from the menu bar takes it before Qt commits).
            _state = State::Idle;
            return DROP;
        }
        if (!here) {
            _state = State::Idle;
            return {};
        }
        break;
    case State::Idle:
    case State::Composing:
        if (!here)
            return {};
        break;
    }
    _syllable = commit;
    return enter(State::Committed, {});
}

Reaction CompositionPolicy::mouse(bool press)
{
    switch (_state) {
    case State::Composing:
        if (!press)
            return {};
        return enter(State::AwaitingCommit, Reaction{.event = Event::Hold, .finish_composition = true});
    case State::AwaitingCommit:
        return HOLD;
    case State::Committed:
        _state = State::Idle;
        return {};
    case State::Idle:
    case State::AwaitingEcho:
        return {};
    }
    return {};
}

Reaction CompositionPolicy::key_press()
{
    if (_state == State::Committed || _state == State::AwaitingEcho)
        _state = State::Idle;
    return {};
}

Reaction CompositionPolicy::focus_lost(bool to_popup)
{
    switch (_state) {
    case State::Composing:
        if (to_popup)
            return {};
        // Qt left the syllable shown and the engine still holds it: commit it here, and
        // drop the engine's copy when it comes.
        return enter(State::AwaitingEcho, Reaction{.commit_syllable = true, .finish_composition = true});
    case State::Committed:
        if (to_popup) {
            _state = State::Idle;
            return {};
        }
        // Qt committed its copy on the way out; the engine's follows into the new focus.
        return enter(State::AwaitingEcho, {});
    case State::AwaitingCommit:
        return commit_seen_and_replay();
    case State::Idle:
    case State::AwaitingEcho:
        return {};
    }
    return {};
}

Reaction CompositionPolicy::wait_over()
{
    if (_state == State::AwaitingCommit)
        return commit_seen_and_replay();
    if (waiting())
        _state = State::Idle;
    return {};
}

// The input method did not commit in time, or the focus went elsewhere meanwhile: the
// syllable seen goes into the field, the click acts, and a commit coming late is a copy.
Reaction CompositionPolicy::commit_seen_and_replay()
{
    return enter(State::AwaitingEcho, Reaction{.commit_syllable = true, .replay = true});
}
