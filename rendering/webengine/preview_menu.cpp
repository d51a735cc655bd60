// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "preview_menu.h"

#include <QList>
#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

QList<QWebEnginePage::WebAction> menu_actions(const QWebEngineContextMenuRequest *request)
{
    QList<QWebEnginePage::WebAction> actions;
    if (request && !request->selectedText().isEmpty())
        actions << QWebEnginePage::Copy;
    if (request && request->linkUrl().isValid())
        actions << QWebEnginePage::CopyLinkToClipboard;
    if (request && request->mediaType() == QWebEngineContextMenuRequest::MediaTypeImage)
        actions << QWebEnginePage::CopyImageToClipboard << QWebEnginePage::CopyImageUrlToClipboard;
    actions << QWebEnginePage::SelectAll;
    return actions;
}

} // namespace

QMenu *create_preview_menu(QWebEngineView *view)
{
    auto *menu = new QMenu(view);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The page's own actions, so that they act as Qt WebEngine means them to, with texts
    // from the translations.
    for (QWebEnginePage::WebAction action : menu_actions(view->lastContextMenuRequest()))
        menu->addAction(view->pageAction(action));
    return menu;
}
