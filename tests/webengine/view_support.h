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
// or as children of body.
inline const QString BLOCK_ELEMENTS = QStringLiteral(
    "Array.from(document.body.children).flatMap(e => e.localName == 'tv-part' ? Array.from(e.children) : [e])");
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
// out of layout, and so out of the text that the engine gives as the page's plain text.
inline QString page_text(QWebEngineView *view)
{
    return evaluate(view, QStringLiteral("document.body ? document.body.textContent : ''")).toString();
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
