// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "rendering/preview_pane.h"

class QString;

// Settings the HTML view needs before the application object exists: shared OpenGL
// contexts, no Chromium sandbox when running as root (it refuses to start otherwise), and
// Qt WebEngine's start-up report only when Qt's logging rules ask for it.
void prepare_html_view_environment();

// Loads the preview module that sits beside the executable (or where it was installed) and
// returns a factory of HTML views owned by `owner`, or nullptr when the module or Qt
// WebEngine cannot be loaded. Call once, with the application object existing and before
// any window.
HtmlViewFactory *load_html_view_module(QObject *owner, QString *error = nullptr);
