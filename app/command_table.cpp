// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_table.h"

using namespace Qt::StringLiterals;

bool CommandKey::matches(int pressed, Qt::KeyboardModifiers modifiers) const
{
    if (key == 0 || pressed != key)
        return false;
    // The modifiers must match exactly: Ctrl+Shift+N does not match the Ctrl+N row, and Alt or
    // Meta held as well matches no row. Other bits, such as the keypad's, are masked off first.
    const Qt::KeyboardModifiers relevant =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    return relevant == (shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
}

QString literal_menu_text(const QString &label)
{
    QString text = label;
    return text.replace(u'&', u"&&"_s);
}
