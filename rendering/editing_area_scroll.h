// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/preview_link.h"

#include <QObject>

class EditingArea;

// The editing area's scrolling for the preview link, and a signal for each scroll of it.
class EditingAreaScroll final : public QObject, public ScrolledText
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditingAreaScroll)

public:
    explicit EditingAreaScroll(EditingArea *editor);

    int line_count() const override;
    double top_line() const override;
    bool at_end() const override;
    void set_top_line(double line) override;

Q_SIGNALS:
    // The view's top has moved, whoever moved it.
    void scrolled();

private:
    void look_at_top();

    EditingArea *_editor;
    int _top = 0; // the view's top, in wrapped lines, when last seen
};
