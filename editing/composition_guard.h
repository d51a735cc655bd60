// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "editing/composition_policy.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class QEvent;
class QTimer;
class QWidget;

// Keeps each syllable composed in a text field of a window (its editing area, the fields
// of its dialogs) in the text exactly once, where it was composed, whatever clicks and
// focus changes come while it is composed (see CompositionPolicy). An event filter on the
// application, since the input method's copy of a syllable may arrive in any object.
class CompositionGuard final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompositionGuard)

public:
    // Guards the fields of `window` and of the dialogs it owns; dies with the window.
    explicit CompositionGuard(QWidget *window);
    ~CompositionGuard() override;

    // No click is held and no commit or copy awaited.
    bool idle() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct HeldEvent {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    bool is_mine(const QObject *object) const;
    bool is_field_or_viewport(const QObject *object) const;
    bool react(const CompositionPolicy::Reaction &reaction, QObject *receiver = nullptr, QEvent *event = nullptr);
    void commit_syllable();
    void replay_held();

    QWidget *_window;
    QPointer<QWidget> _field; // the field composing, or the last one that did
    CompositionPolicy _policy;
    QTimer *_wait;
    std::vector<HeldEvent> _held; // the click's events, in order
    bool _replay_queued = false;
    bool _committing = false;     // the guard's own commit is being delivered
};
