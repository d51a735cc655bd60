// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QMenu;
class QWebEngineView;

// The context menu of the preview for the point last right-clicked: copying what is
// there and selecting the page. Navigation, saving and the page source have no use on a
// page made from the document, and are left out. The menu deletes itself when closed.
QMenu *create_preview_menu(QWebEngineView *view);
