// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <Qt>

class EditorWindow;

// A window-wide shortcut: a key with exactly these modifiers (Control, Shift, Alt, Meta;
// the keypad counts as the main keys). Keys are told apart by their code and the modifiers,
// not by the text they produce, so Caps Lock and a Korean input method in Hangul mode change
// nothing.
struct CommandKey {
    int key = 0; // a Qt::Key
    Qt::KeyboardModifiers modifiers = Qt::ControlModifier;

    bool matches(int pressed, Qt::KeyboardModifiers held) const;
};

// One row of the command table: how a command is shown and reached, and what it runs.
struct Command {
    QString id;
    QString label;       // the menu entry
    QString accelerator; // display only, at the right of the entry
    QString button;      // the toolbar label; empty when the command has no button
    QString tooltip;
    QList<CommandKey> keys; // any of them runs the command
    void (*run)(EditorWindow &) = nullptr; // none while its operation is not built
    // A command that is on or off shows a check mark, whose state comes from the window.
    bool (*checked)(const EditorWindow &) = nullptr;
    // When it can act; none: always. A disabled command's keys do nothing.
    bool (*enabled)(const EditorWindow &) = nullptr;
};

struct MenuItem {
    enum class Kind { Command, Separator, RecentFiles } kind;
    Command command;
};

struct MenuDefinition {
    QString title;
    QList<MenuItem> items;
};

// The toolbar's buttons from the left by command id; "|" is a separator.
inline const QList<QString> TOOLBAR_LAYOUT = {
    QStringLiteral("h1"),     QStringLiteral("h2"),       QStringLiteral("h3"),    QStringLiteral("|"),
    QStringLiteral("bold"),   QStringLiteral("italic"),   QStringLiteral("code"),  QStringLiteral("|"),
    QStringLiteral("bullet"), QStringLiteral("numbered"), QStringLiteral("quote"), QStringLiteral("|"),
    QStringLiteral("link"),   QStringLiteral("rule"),     QStringLiteral("codeblock"), QStringLiteral("table"),
};

// A menu label shown as written: "&" would otherwise mark a mnemonic.
QString literal_menu_text(const QString &label);
