// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/composition_guard.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>

#include <utility>

using Place = CompositionPolicy::Place;
using Reaction = CompositionPolicy::Reaction;

// Passes the application's input-method, mouse, key and focus events to the policy before they are
// delivered, and lets react() carry out its answer: commit, start or stop the timer, hold, replay
// or drop. Held mouse events are clones kept in _held; replay_held() later sends them from the
// event loop, back through the same filter. The policy has changed state before react() runs, so
// an event that arrives within react() meets the new state. The timer ends a wait for which no
// commit came.
CompositionGuard::CompositionGuard(QWidget *window)
    : QObject(window)
    , _window(window)
    , _wait(new QTimer(this))
{
    _wait->setSingleShot(true);
    _wait->setInterval(COMPOSITION_WAIT_MS);
    connect(_wait, &QTimer::timeout, this, [this] { react(_policy.wait_over()); });
    QCoreApplication::instance()->installEventFilter(this);
}

CompositionGuard::~CompositionGuard() = default;

bool CompositionGuard::idle() const
{
    return !_policy.waiting() && _held.empty() && !_replay_queued;
}

// A widget of the window, or of a dialog that the window owns.
bool CompositionGuard::is_mine(const QObject *object) const
{
    if (!object->isWidgetType())
        return false;
    // parentWidget() crosses from a dialog to the window that owns it, so the climb reaches
    // _window from there too.
    for (auto *widget = static_cast<const QWidget *>(object); widget; widget = widget->parentWidget()) {
        if (widget == _window)
            return true;
    }
    return false;
}

// Mouse events of a scroll area go to its viewport.
bool CompositionGuard::is_field_or_viewport(const QObject *object) const
{
    if (!_field)
        return false;
    if (object == _field)
        return true;
    const auto *area = qobject_cast<const QAbstractScrollArea *>(_field.data());
    return area && object == area->viewport();
}

bool CompositionGuard::eventFilter(QObject *watched, QEvent *event)
{
    // By now the policy awaits an echo of this very syllable, so the guard's own commit would be
    // dropped as the copy if it were passed on.
    if (_committing)
        return false;
    switch (event->type()) {
    case QEvent::InputMethod: {
        const auto *input = static_cast<const QInputMethodEvent *>(event);
        const bool starts_here = !input->preeditString().isEmpty() && watched != _field && is_mine(watched);
        // While a click is held, _field stays put: the awaited commit and the held events belong
        // to the old field.
        if (starts_here && _policy.state() != CompositionPolicy::State::AwaitingCommit)
            _field = static_cast<QWidget *>(watched);
        const Place place = watched == _field ? Place::Field : Place::Elsewhere;
        return react(_policy.input_method(place, input->preeditString(), input->commitString()), watched, event);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::ContextMenu: {
        if (!is_field_or_viewport(watched))
            return false;
        // The policy has left AwaitingCommit by now and would deliver a release ahead of its held
        // press.
        if (_replay_queued) { // they follow the held ones
            _held.push_back({watched, std::unique_ptr<QEvent>(event->clone())});
            return true;
        }
        const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        return react(_policy.mouse(press), watched, event);
    }
    case QEvent::KeyPress:
        return react(_policy.key_press());
    case QEvent::FocusOut: {
        if (watched != _field)
            return false;
        const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
        return react(_policy.focus_lost(reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason));
    }
    default:
        return false;
    }
}

// Carries out the policy's reaction to `event`; true when the event is not to be delivered.
bool CompositionGuard::react(const Reaction &reaction, QObject *receiver, QEvent *event)
{
    if (reaction.commit_syllable)
        commit_syllable();
    // Later held events don't restart the wait: with a press at 0 ms and its release at 80 ms, it
    // still ends at 500 ms.
    if (reaction.start_wait)
        _wait->start();
    else if (!_policy.waiting())
        _wait->stop();
    if (reaction.event == Reaction::Event::Hold)
        _held.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
    // Queued, because the filter runs before delivery: the commit that frees the click must reach
    // the field first. The flag keeps a second replay from being queued.
    if (reaction.replay && !std::exchange(_replay_queued, true))
        QMetaObject::invokeMethod(this, &CompositionGuard::replay_held, Qt::QueuedConnection);
    // Last: an input method may commit within the call.
    if (reaction.finish_composition)
        QGuiApplication::inputMethod()->reset();
    return reaction.event != Reaction::Event::Deliver;
}

void CompositionGuard::commit_syllable()
{
    if (!_field)
        return;
    QInputMethodEvent commit;
    commit.setCommitString(_policy.syllable());
    const QScopedValueRollback committing(_committing, true);
    QCoreApplication::sendEvent(_field, &commit);
}

// Through the filter again: should a new syllable be composed by now, the click waits anew.
void CompositionGuard::replay_held()
{
    // Cleared before sending, or the filter would put these events straight back into _held.
    _replay_queued = false;
    // The list is moved out first, since a press that is held anew appends to _held during the
    // loop.
    for (const HeldEvent &held : std::exchange(_held, {})) {
        // The receiver may have been destroyed while its event was held.
        if (held.receiver)
            QCoreApplication::sendEvent(held.receiver, held.event.get());
    }
}
