#pragma once

#include "rendering/preview_pane.h"

class Dialogs;

// What start-up found out, shared by every window of the program.
struct AppContext {
    // True when the preview module was loaded; set once, before any window exists.
    bool HAS_HTML_VIEW = false;
    PreviewPaneFactory create_html_view = nullptr;
    Dialogs *dialogs = nullptr; // message boxes and file dialogs
};
