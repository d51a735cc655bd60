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

inline QString page_text(QWebEngineView *view)
{
    QString text;
    bool done = false;
    view->page()->toPlainText([&](const QString &result) {
        text = result;
        done = true;
    });
    (void)QTest::qWaitFor([&] { return done; }, 10000);
    return text;
}

inline void run_in_page(QWebEngineView *view, const QString &script)
{
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

// The value of a script run in the page; page scripts are off, so it runs in the
// application's own world, which sees the same document.
inline QVariant evaluate(QWebEngineView *view, const QString &script)
{
    QVariant value;
    bool done = false;
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant &result) {
        value = result;
        done = true;
    });
    (void)QTest::qWaitFor([&] { return done; }, 10000);
    return value;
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
