// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QCoreApplication;

// Makes Qt's own texts Korean whatever the system's language, since the whole interface
// speaks Korean: installs Qt's translations of its standard texts (the buttons of message
// boxes, the file dialogs, the context menus of text fields and of the preview) and makes
// Korean the default locale (the names of file types, the HTML view's own texts). Call it
// before the first window is made. Gives false when one of the catalogs could not be
// loaded; the texts it would have translated then stay in English.
bool install_qt_translations(QCoreApplication &application);
