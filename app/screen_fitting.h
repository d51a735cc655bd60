// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QWidget;

// Keeps a new window, with its title bar and its bottom edge, on its screen's available area
// (the screen without panels), making it smaller where it does not fit. The window manager
// tells the size of the frame only once the window is shown: the window is fitted as it is
// shown and again once the frame is known, and then left to the user.
class ScreenFitting final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScreenFitting)

public:
    explicit ScreenFitting(QWidget *window);

    // Fits the window with the frame known so far, or that of `like`, a window of the same
    // kind already shown, before the window has a frame of its own.
    void fit(const QWidget *like = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *_window;
};
