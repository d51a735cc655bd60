// SPDX-FileCopyrightText: 2026 The Tolvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>
#include <optional>

// The elements of the page's top-level blocks, in order, whether the view holds them in parts
// or as children of body. The blocks of a part emptied far from the viewport, which holds their
// HTML in a comment, are given as parsed from it, out of the page.
inline const QString BLOCK_ELEMENTS = QStringLiteral(
    "Array.from(document.body.children).flatMap(e => e.localName != 'tv-part' ? [e]"
    " : e.classList.contains('tv-emptied')"
    " ? Array.from(Object.assign(document.createElement('template'), {innerHTML: e.firstChild.data}).content.children)"
    " : Array.from(e.children))");
// How many parts are emptied.
inline const QString EMPTIED_PARTS = QStringLiteral("document.querySelectorAll('tv-part.tv-emptied').length");
// The HTML of those blocks, one after another.
inline const QString BLOCKS_HTML = BLOCK_ELEMENTS + QStringLiteral(".map(e => e.outerHTML).join('\\n')");

inline void run_in_page(QWebEngineView *view, const QString &script)
{
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

// The value of a script run in the page; page scripts are off, so it runs in the
// application's own world, which sees the same document. A script given up on (its renderer
// died) is answered later, when the page goes: the answer is kept where it outlives the wait.
inline QVariant evaluate(QWebEngineView *view, const QString &script)
{
    const auto answer = std::make_shared<std::optional<QVariant>>();
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                [answer](const QVariant &result) { *answer = result; });
    (void)QTest::qWaitFor([&] { return answer->has_value(); }, 10000);
    return answer->value_or(QVariant());
}

// The text of the page, whether laid out or not: the view leaves parts far from the viewport
// out of layout, and so out of the text that the engine gives as the page's plain text, and
// empties those farther still.
inline QString page_text(QWebEngineView *view)
{
    return evaluate(view, QStringLiteral("(function () {"
                                         " if (!document.body) return '';"
                                         " const copy = document.body.cloneNode(true);"
                                         " for (const part of copy.querySelectorAll('tv-part.tv-emptied'))"
                                         "     part.innerHTML = part.firstChild.data;"
                                         " return copy.textContent; })()"))
        .toString();
}

// Counts the connections made to it and drops each at once, so that a page asking for
// something from it still finishes loading.
class CountingServer final : public QTcpServer
{
public:
    int connections = 0;

    CountingServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                ++connections;
                socket->abort();
                socket->deleteLater();
            }
        });
    }
};
