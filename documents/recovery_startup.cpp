// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "documents/recovery_startup.h"

#include "app/app_constants.h"
#include "app/app_context.h"
#include "app/dialogs.h"
#include "app/editor_window.h"
#include "documents/recovery.h"

using namespace Qt::StringLiterals;

namespace {

// Asks about the documents that ended programs left behind, then opens the window for the command
// line. One answer holds for every leftover. RESTORE is the place of the restoring answer in the
// list given to ask_choice().
constexpr qsizetype RESTORE = 0;

// Gives the number of documents restored.
int offer_leftovers(const AppContext &context)
{
    if (!context.recovery)
        return 0;
    const LeftoverEntries leftovers = LeftoverEntries::claim(context.recovery->folder());
    if (leftovers.documents().isEmpty())
        return 0;
    const qsizetype choice = context.dialogs->ask_choice(nullptr, APP_TITLE, recovery_question(leftovers.documents()),
                                                         {u"복구"_s, u"버리기"_s}, RESTORE);
    int restored = 0;
    for (const LeftoverEntries::Leftover &leftover : leftovers.documents()) {
        if (choice == RESTORE) {
            auto *window = new EditorWindow(context);
            // Counted even when restore() gives false below: the window is open all the same, and
            // the old entry stays for a later start.
            ++restored;
            // The old entry goes only once the window holds an entry of its own.
            if (!window->restore(leftover.entry))
                continue;
        }
        LeftoverEntries::discard(leftover);
    }
    return restored;
}

} // namespace

void open_first_windows(const AppContext &context, const std::optional<QString> &initial_file)
{
    // The offer stands first in the condition, so it is made even when a file was named.
    if (offer_leftovers(context) == 0 || initial_file)
        new EditorWindow(context, initial_file);
}
