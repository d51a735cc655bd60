// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <Qt>

class QLayout;
class QLineEdit;
class QWidget;

// Layout pieces shared by the system's small dialogs.

// A grid cell that keeps the given space around its widget, placed by alignment.
QLayout *padded_cell(QWidget *widget, int horizontal, int vertical, Qt::Alignment alignment = {});

// A field width that holds the given number of digits of its font inside the frame its
// style draws.
int width_for_characters(const QLineEdit &field, int characters);
