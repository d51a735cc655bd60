// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/screen_fitting.h"

#include "app/window_geometry.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace {

QMargins frame_of(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

} // namespace

ScreenFitting::ScreenFitting(QWidget *window)
    : QObject(window)
    , _window(window)
{
    window->installEventFilter(this);
}

void ScreenFitting::fit(const QWidget *like)
{
    // Full screen and maximized, the window is the screen's or the window manager's.
    if (_window->windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized))
        return;
    QMargins frame = frame_of(*_window);
    if (frame.isNull() && like)
        frame = frame_of(*like);
    const QRect fitted = fitted_window_geometry(_window->geometry(), frame, _window->screen()->availableGeometry());
    if (fitted.size() != _window->size())
        _window->resize(fitted.size());
    // Before it is shown, the window manager has not placed it yet.
    if (_window->isVisible() && fitted.topLeft() != _window->geometry().topLeft())
        _window->move(fitted.topLeft() - QPoint(frame.left(), frame.top()));
}

bool ScreenFitting::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == _window && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)) {
        fit();
        if (!frame_of(*_window).isNull())
            deleteLater();
    }
    return false;
}
