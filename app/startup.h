// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

// The message written to the error output when md4c's parser cannot be loaded.
QString missing_converter_message(const QString &reason);

// The message written to the error output when Qt finds no display to open windows on: what
// is missing, from the variables that choose the display, then Qt's own explanations.
QString missing_display_message(const QString &platform, const QString &x_display,
                                const QString &wayland_display, const QStringList &qt_messages);

// While it exists, around the construction of the application object, Qt's failure to open
// a display ends the program with missing_display_message() and exit status 1, instead of
// Qt's abort and its core dump. Qt's messages are held back meanwhile: they become part of
// that message, or are passed on as they were once the display is open.
class DisplayFailureGuard final
{
public:
    DisplayFailureGuard();
    ~DisplayFailureGuard();
    Q_DISABLE_COPY_MOVE(DisplayFailureGuard)
};
