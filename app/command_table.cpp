// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_table.h"

using namespace Qt::StringLiterals;

bool CommandKey::matches(int pressed, Qt::KeyboardModifiers held) const
{
    // The mask drops KeypadModifier, and the comparison is exact: Ctrl+Shift+B does not match a
    // key defined as Ctrl+B.
    const Qt::KeyboardModifiers relevant =
        held & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    return pressed == key && relevant == modifiers;
}

// "R&D" becomes "R&&D", which Qt draws with one ampersand.
QString literal_menu_text(const QString &label)
{
    QString text = label;
    return text.replace(u'&', u"&&"_s);
}
